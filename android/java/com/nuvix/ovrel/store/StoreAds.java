package com.nuvix.ovrel.store;

/** The app store's advert SDK, as the ad bridge uses it. One implementation per store. */
public interface StoreAds {
    /** What became of one rewarded video; called on any thread. */
    interface RewardListener {
        /** The video is on screen. */
        void onLoaded();

        /** No video can be shown; nothing else follows. */
        void onLoadFailed(String message);

        /** The player closed the video; watchedToEnd when it ran to its end. */
        void onClosed(boolean watchedToEnd, String tag);
    }

    /** paramsJson: the store's advert parameters as a JSON object, or null. */
    void init(String paramsJson);

    /** posId: the placement; empty for a build of no store. */
    void preloadRewardVideo(String posId);

    void preloadInterstitial(String posId);

    void showRewardVideo(String posId, RewardListener listener);

    void showInterstitial(String posId);
}
