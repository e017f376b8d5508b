#pragma once
// Records exchanged with the Android ad bridge as JSON text.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pinfall {

// Argument of the preload and show calls: the placement to load or show.
// requestId numbers the show call so the Android side can send it back with that video's close
// report; preload calls carry none.
struct RewardAdData {
    std::string posId;
    std::optional<long long> requestId;

    friend bool operator==(const RewardAdData&, const RewardAdData&) = default;
};

// Same shape as RewardAdData; kept for interstitials, the calls send RewardAdData.
struct InterstitialAdData {
    std::string posId;

    friend bool operator==(const InterstitialAdData&, const InterstitialAdData&) = default;
};

// The close report of a rewarded video. Rewards are granted only when isEnded is true; tag is
// whatever the store SDK put there and is not read by the game; requestId, when the Android side
// sends it, is the one of the show call the video answers.
struct RewardAdCloseData {
    bool isEnded = false;
    std::string tag;
    std::optional<long long> requestId;

    friend bool operator==(const RewardAdCloseData&, const RewardAdCloseData&) = default;
};

nlohmann::ordered_json ToJson(const RewardAdData& data);
nlohmann::ordered_json ToJson(const InterstitialAdData& data);
nlohmann::ordered_json ToJson(const RewardAdCloseData& data);

// Parses a close report. Empty when the text is not JSON, not an object, or has no boolean
// "isEnded", or names a key twice; a missing or non-text "tag" reads as empty, a missing or non-integer
// "requestId" as none. Extra keys are ignored.
std::optional<RewardAdCloseData> ParseRewardAdCloseData(std::string_view text);
// Parses a placement argument; empty when the text is not an object with a text "posId". An integer
// "requestId" is read along.
std::optional<RewardAdData> ParseRewardAdData(std::string_view text);

}  // namespace pinfall
