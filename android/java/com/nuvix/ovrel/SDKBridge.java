package com.nuvix.ovrel;

import com.nuvix.ovrel.store.Json;
import com.nuvix.ovrel.store.StoreLogin;
import com.nuvix.ovrel.store.StoreServices;

/**
 * The channel bridge the game calls: the app store's login, its exit flow and the Oppo casual-games
 * area. The game creates an instance and then calls a static method, as it does for every call.
 *
 * <p>Every {@link #init} is answered with exactly one message to the game's object "ChannelSDK":
 * "OnLoginSuccess" (empty text) or "OnLoginFailure" with the reason, whatever the store's SDK does
 * (answers twice, throws, or calls back on a thread of its own).
 */
public class SDKBridge {
    static final String CHANNEL_OBJECT = "ChannelSDK";

    public SDKBridge() {}

    /** paramsJson: the channel's parameters as a JSON object, or null when the store needs none. */
    public static void init(String paramsJson) {
        GameMessenger.info("SDKBridge.init: parameters " + Json.describeKeys(paramsJson));
        final LoginAnswer answer = new LoginAnswer();
        try {
            StoreServices.login().login(paramsJson, answer);
        } catch (RuntimeException e) {
            answer.onFailure("the store's login failed: " + e);
        }
    }

    public static void exitGame() {
        GameMessenger.info("SDKBridge.exitGame");
        try {
            StoreServices.login().exitGame();
        } catch (RuntimeException e) {
            GameMessenger.warn("SDKBridge.exitGame: " + e);
        }
    }

    public static void jumpLeisureSubject() {
        GameMessenger.info("SDKBridge.jumpLeisureSubject");
        try {
            StoreServices.login().openLeisureSubject();
        } catch (RuntimeException e) {
            GameMessenger.warn("SDKBridge.jumpLeisureSubject: " + e);
        }
    }

    /** Passes the first answer of one login on and drops any later one. */
    private static final class LoginAnswer implements StoreLogin.Listener {
        private boolean answered;

        private synchronized boolean first() {
            boolean was = answered;
            answered = true;
            return !was;
        }

        @Override
        public void onSuccess() {
            if (!first()) return;
            GameMessenger.info("SDKBridge: login succeeded");
            GameMessenger.send(CHANNEL_OBJECT, "OnLoginSuccess", "");
        }

        @Override
        public void onFailure(String message) {
            if (!first()) return;
            String reason = message == null || message.isEmpty() ? "login failed" : message;
            GameMessenger.info("SDKBridge: login failed: " + reason);
            GameMessenger.send(CHANNEL_OBJECT, "OnLoginFailure", reason);
        }
    }
}
