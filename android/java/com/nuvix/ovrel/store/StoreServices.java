package com.nuvix.ovrel.store;

/**
 * The store SDKs the bridges talk to, installed by the application when it starts (the activity, for
 * the store the package was built for; the desktop host installs its stand-in). Until then there is
 * no store: logins fail and no video loads, so the game never waits for an answer that cannot come.
 */
public final class StoreServices {
    private static StoreLogin login = new NoStore();
    private static StoreAds ads = new NoStore();

    private StoreServices() {}

    public static synchronized void install(StoreLogin storeLogin, StoreAds storeAds) {
        if (storeLogin != null) login = storeLogin;
        if (storeAds != null) ads = storeAds;
    }

    public static synchronized StoreLogin login() {
        return login;
    }

    public static synchronized StoreAds ads() {
        return ads;
    }

    private static final class NoStore implements StoreLogin, StoreAds {
        private static final String NONE = "no store SDK is installed";

        @Override
        public void login(String paramsJson, Listener listener) {
            listener.onFailure(NONE);
        }

        @Override
        public void exitGame() {}

        @Override
        public void openLeisureSubject() {}

        @Override
        public void init(String paramsJson) {}

        @Override
        public void preloadRewardVideo(String posId) {}

        @Override
        public void preloadInterstitial(String posId) {}

        @Override
        public void showRewardVideo(String posId, RewardListener listener) {
            listener.onLoadFailed(NONE);
        }

        @Override
        public void showInterstitial(String posId) {}
    }
}
