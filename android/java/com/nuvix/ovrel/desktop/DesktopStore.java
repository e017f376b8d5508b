package com.nuvix.ovrel.desktop;

import com.nuvix.ovrel.GameMessenger;
import com.nuvix.ovrel.store.Json;
import com.nuvix.ovrel.store.StoreAds;
import com.nuvix.ovrel.store.StoreLogin;
import com.nuvix.ovrel.store.StoreServices;
import java.util.Map;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;

/**
 * The store SDKs of the desktop host's JVM (--bridge jvm): it answers as the host's simulated Android
 * side does. A login is answered from a thread of its own after loginDelaySeconds of wall time, as a
 * store SDK answers; with no delay (a headless host, whose frames outrun the wall clock) and for
 * adverts it answers within the call, so a headless run goes as the simulated side's does. The
 * host's options choose the outcomes:
 *
 * <ul>
 *   <li>login "ok" (every login succeeds), "fail-once" (the first fails), "fail" (every one fails);
 *       parameters that are not a JSON object fail;
 *   <li>ads "watch" (watched to the end) and "skip" (closed early); "no-fill" (the
 *       store has no video); "ask": the advert plays on the host's panel (the game's object
 *       "DesktopAdPanel", told by a message as a store SDK opens its own screen), whose close button
 *       or countdown ends it and calls {@link #panelClosed}; interstitials are shown only then, paced
 *       as the stores pace them when "paced": none in the first quietSeconds after installedAt, then
 *       at most one every gapSeconds.
 * </ul>
 */
public final class DesktopStore implements StoreLogin, StoreAds {
    static final String PANEL_OBJECT = "DesktopAdPanel";

    private static DesktopStore current;
    private final String loginMode;
    private final String adsMode;
    private final boolean paced;
    private final long loginDelayMillis;
    private final double installedAt;
    private final double quietSeconds;
    private final double gapSeconds;
    private int logins;
    private double lastInterstitial = -1;
    private RewardListener onPanel;
    private final ScheduledExecutorService sdkThread =
            Executors.newSingleThreadScheduledExecutor(
                    r -> {
                        Thread t = new Thread(r, "store-sdk");
                        t.setDaemon(true);
                        return t;
                    });

    private DesktopStore(Map<String, Object> options) {
        loginMode = text(options, "login", "ok");
        adsMode = text(options, "ads", "ask");
        paced = Boolean.TRUE.equals(options.get("paced"));
        loginDelayMillis = Math.round(number(options, "loginDelaySeconds", 0.5) * 1000);
        installedAt = number(options, "installedAt", 0);
        quietSeconds = number(options, "quietSeconds", 180);
        gapSeconds = number(options, "gapSeconds", 60);
    }

    /** Installs a desktop store with the host's options (a JSON object) behind the bridges. */
    public static void install(String optionsJson) {
        DesktopStore store = new DesktopStore(Json.parseObject(optionsJson));
        StoreServices.install(store, store);
        synchronized (DesktopStore.class) {
            current = store;
        }
        GameMessenger.info("DesktopStore: login " + store.loginMode + ", ads " + store.adsMode);
    }

    private static String text(Map<String, Object> o, String key, String fallback) {
        Object v = o.get(key);
        return v instanceof String ? (String) v : fallback;
    }

    private static double number(Map<String, Object> o, String key, double fallback) {
        Object v = o.get(key);
        return v instanceof Number ? ((Number) v).doubleValue() : fallback;
    }

    @Override
    public void login(String paramsJson, Listener listener) {
        final int attempt;
        synchronized (this) {
            attempt = ++logins;
        }
        boolean ok = loginMode.equals("ok") || (loginMode.equals("fail-once") && attempt > 1);
        String reason = "simulated login failure";
        if (paramsJson != null) {
            try {
                Json.parseObject(paramsJson);
            } catch (IllegalArgumentException e) {
                ok = false;
                reason = "the login parameters are not a JSON object";
            }
        }
        final boolean succeeds = ok;
        final String why = reason;
        GameMessenger.info("DesktopStore: login " + attempt + (succeeds ? " will succeed" : " will fail"));
        Runnable answer =
                () -> {
                    if (succeeds) {
                        listener.onSuccess();
                    } else {
                        listener.onFailure(why);
                    }
                };
        if (loginDelayMillis <= 0) {
            answer.run();
        } else {
            sdkThread.schedule(answer, loginDelayMillis, TimeUnit.MILLISECONDS);
        }
    }

    @Override
    public void exitGame() {
        GameMessenger.info("DesktopStore: the store's exit flow has nothing to show on a desktop");
    }

    @Override
    public void openLeisureSubject() {
        GameMessenger.info("DesktopStore: would open the Oppo casual-games area");
    }

    @Override
    public void init(String paramsJson) {}

    @Override
    public void preloadRewardVideo(String posId) {}

    @Override
    public void preloadInterstitial(String posId) {}

    @Override
    public void showRewardVideo(String posId, RewardListener listener) {
        switch (adsMode) {
            case "watch":
                listener.onLoaded();
                listener.onClosed(true, "simulated");
                break;
            case "skip":
                listener.onLoaded();
                listener.onClosed(false, "simulated");
                break;
            case "no-fill":
                listener.onLoadFailed("no fill");
                break;
            default:
                synchronized (this) {
                    onPanel = listener;
                }
                listener.onLoaded();
                GameMessenger.send(PANEL_OBJECT, "ShowRewardedVideo", posId);
                break;
        }
    }

    /** The host's panel has closed the rewarded video: "true" when it ran to its end. */
    public static void panelClosed(String watchedToEnd) {
        DesktopStore store;
        synchronized (DesktopStore.class) {
            store = current;
        }
        if (store == null) return;
        RewardListener listener;
        synchronized (store) {
            listener = store.onPanel;
            store.onPanel = null;
        }
        if (listener != null) listener.onClosed("true".equals(watchedToEnd), "simulated");
    }

    @Override
    public void showInterstitial(String posId) {
        if (!adsMode.equals("ask")) return;
        if (!interstitialAllowed()) {
            GameMessenger.info("DesktopStore: interstitial held back by the pacing rule");
            return;
        }
        GameMessenger.send(PANEL_OBJECT, "ShowInterstitial", posId);
    }

    private synchronized boolean interstitialAllowed() {
        if (!paced) return true;
        double now = System.currentTimeMillis() / 1000.0;
        if (now - installedAt < quietSeconds) return false;
        if (lastInterstitial >= 0 && now - lastInterstitial < gapSeconds) return false;
        lastInterstitial = now;
        return true;
    }
}
