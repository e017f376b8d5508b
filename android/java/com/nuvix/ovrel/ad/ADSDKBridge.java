package com.nuvix.ovrel.ad;

import com.nuvix.ovrel.GameMessenger;
import com.nuvix.ovrel.store.Json;
import com.nuvix.ovrel.store.StoreAds;
import com.nuvix.ovrel.store.StoreServices;

/**
 * The advert bridge the game calls: rewarded videos and interstitials of the app store's advert SDK.
 * The game creates an instance and then calls a static method with one text argument: the store's
 * parameters as JSON for {@link #init}, a placement record {"posId": ...} for the others.
 *
 * <p>A rewarded video is reported to the game's object "AdSDK": "OnRewardAdLoading", then
 * "OnRewardAdLoadSuccess" or "OnRewardAdLoadFailure" with the reason, and always exactly one
 * "OnRewardAdClose" with {"isEnded": watched to the end, "tag": ...}, and the request's "requestId"
 * when the show call carried one (the game numbers its requests to match closes to them). A failure is followed by a
 * close not watched to the end; the store SDK's answers after the close are dropped. Interstitials
 * send nothing back.
 */
public class ADSDKBridge {
    static final String AD_OBJECT = "AdSDK";

    private static final Object LOCK = new Object();
    private static Video showing;

    public ADSDKBridge() {}

    public static void init(String paramsJson) {
        GameMessenger.info("ADSDKBridge.init: parameters " + Json.describeKeys(paramsJson));
        try {
            StoreServices.ads().init(paramsJson);
        } catch (RuntimeException e) {
            GameMessenger.warn("ADSDKBridge.init: " + e);
        }
    }

    public static void preloadRewardAd(String requestJson) {
        GameMessenger.info("ADSDKBridge.preloadRewardAd " + requestJson);
        String posId = placementOrNull(requestJson, "preloadRewardAd");
        if (posId == null) return;
        try {
            StoreServices.ads().preloadRewardVideo(posId);
        } catch (RuntimeException e) {
            GameMessenger.warn("ADSDKBridge.preloadRewardAd: " + e);
        }
    }

    public static void preloadInterstitialAd(String requestJson) {
        GameMessenger.info("ADSDKBridge.preloadInterstitialAd " + requestJson);
        String posId = placementOrNull(requestJson, "preloadInterstitialAd");
        if (posId == null) return;
        try {
            StoreServices.ads().preloadInterstitial(posId);
        } catch (RuntimeException e) {
            GameMessenger.warn("ADSDKBridge.preloadInterstitialAd: " + e);
        }
    }

    public static void showRewardAd(String requestJson) {
        GameMessenger.info("ADSDKBridge.showRewardAd " + requestJson);
        report("OnRewardAdLoading", "");
        Video video = new Video(Json.requestId(requestJson));
        String posId;
        try {
            posId = Json.placement(requestJson);
        } catch (IllegalArgumentException e) {
            video.fail("the request is not a placement record", "bad-request");
            return;
        }
        synchronized (LOCK) {
            if (showing != null) {
                video.fail("an advert is already showing", "busy");
                return;
            }
            showing = video;
        }
        try {
            StoreServices.ads().showRewardVideo(posId, video);
        } catch (RuntimeException e) {
            video.onLoadFailed("the store's advert failed: " + e);
        }
    }

    public static void showInterstitialAd(String requestJson) {
        GameMessenger.info("ADSDKBridge.showInterstitialAd " + requestJson);
        String posId = placementOrNull(requestJson, "showInterstitialAd");
        if (posId == null) return;
        try {
            StoreServices.ads().showInterstitial(posId);
        } catch (RuntimeException e) {
            GameMessenger.warn("ADSDKBridge.showInterstitialAd: " + e);
        }
    }

    private static String placementOrNull(String requestJson, String method) {
        try {
            return Json.placement(requestJson);
        } catch (IllegalArgumentException e) {
            GameMessenger.warn("ADSDKBridge." + method + ": the request is not a placement record");
            return null;
        }
    }

    private static void report(String method, String text) {
        GameMessenger.send(AD_OBJECT, method, text);
    }

    /** One rewarded video from request to close; the store SDK may call it from any thread. */
    private static final class Video implements StoreAds.RewardListener {
        private final Long requestId;
        private boolean loaded;
        private boolean closed;

        Video(Long requestId) {
            this.requestId = requestId;
        }

        private String closeReport(boolean isEnded, String tag) {
            return "{\"isEnded\":"
                    + isEnded
                    + ",\"tag\":"
                    + Json.quote(tag == null ? "" : tag)
                    + (requestId == null ? "" : ",\"requestId\":" + requestId)
                    + "}";
        }

        @Override
        public void onLoaded() {
            synchronized (this) {
                if (closed || loaded) return;
                loaded = true;
            }
            report("OnRewardAdLoadSuccess", "");
        }

        @Override
        public void onLoadFailed(String message) {
            fail(message == null || message.isEmpty() ? "no video" : message, "no-fill");
        }

        @Override
        public void onClosed(boolean watchedToEnd, String tag) {
            if (!close()) return;
            String report = closeReport(watchedToEnd, tag);
            GameMessenger.info("ADSDKBridge: video closed " + report);
            report("OnRewardAdClose", report);
        }

        void fail(String message, String tag) {
            if (!close()) return;
            GameMessenger.info("ADSDKBridge: video failed: " + message);
            report("OnRewardAdLoadFailure", message);
            report("OnRewardAdClose", closeReport(false, tag));
        }

        // True the first time: the close of this video is ours to send.
        private boolean close() {
            synchronized (this) {
                if (closed) return false;
                closed = true;
            }
            synchronized (LOCK) {
                if (showing == this) showing = null;
            }
            return true;
        }
    }
}
