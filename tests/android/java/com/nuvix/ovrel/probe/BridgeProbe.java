package com.nuvix.ovrel.probe;

import com.nuvix.ovrel.GameMessenger;
import com.nuvix.ovrel.store.Json;
import java.util.Map;

/**
 * What the bridge tests ask of the Java side beyond the game's own classes: an Android-side thread
 * that sends messages, a call that throws, and a native library loaded from an app's class. Called through the bridge like any class of the app.
 */
public final class BridgeProbe {
    public BridgeProbe() {}

    /**
     * {"object", "method", "text", "count", "delayMs"}: after delayMs, a new thread sends the message
     * count times.
     */
    public static void sendFromThread(String requestJson) {
        Map<String, Object> request = Json.parseObject(requestJson);
        final String object = (String) request.get("object");
        final String method = (String) request.get("method");
        final String text = (String) request.get("text");
        final int count = ((Number) request.get("count")).intValue();
        final long delayMs = ((Number) request.get("delayMs")).longValue();
        Thread sender =
                new Thread(
                        () -> {
                            try {
                                Thread.sleep(delayMs);
                            } catch (InterruptedException e) {
                                return;
                            }
                            for (int i = 0; i < count; ++i) GameMessenger.send(object, method, text);
                        },
                        "probe-sender");
        sender.setDaemon(true);
        sender.start();
    }

    /** Loads a native library from this class, as an app's activity loads the game's. */
    public static void load(String path) {
        System.load(path);
    }

    public static void raise(String message) {
        throw new IllegalStateException(message);
    }
}
