package com.nuvix.ovrel.store;

/** The app store's login SDK, as the channel bridge uses it. One implementation per store. */
public interface StoreLogin {
    /** Answers one login, on any thread, with one of the listener's calls. */
    interface Listener {
        void onSuccess();

        void onFailure(String message);
    }

    /** paramsJson: the channel's parameters as a JSON object, or null. */
    void login(String paramsJson, Listener listener);

    void exitGame();

    /** Opens the store's casual-games area (Oppo). */
    void openLeisureSubject();
}
