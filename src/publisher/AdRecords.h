#pragma once
// Records exchanged with the Android ad bridge as JSON text.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pinfall {

// Argument of the preload and show calls: the placement to load or show.
struct RewardAdData {
    std::string posId;

    friend bool operator==(const RewardAdData&, const RewardAdData&) = default;
};

// Same shape as RewardAdData; kept for interstitials, the calls send RewardAdData.
struct InterstitialAdData {
    std::string posId;

    friend bool operator==(const InterstitialAdData&, const InterstitialAdData&) = default;
};

// The close report of a rewarded video. Rewards are granted only when isEnded is true; tag is
// whatever the store SDK put there and is not read by the game.
struct RewardAdCloseData {
    bool isEnded = false;
    std::string tag;

    friend bool operator==(const RewardAdCloseData&, const RewardAdCloseData&) = default;
};

nlohmann::ordered_json ToJson(const RewardAdData& data);
nlohmann::ordered_json ToJson(const InterstitialAdData& data);
nlohmann::ordered_json ToJson(const RewardAdCloseData& data);

// Parses a close report. Empty when the text is not JSON, not an object, or has no boolean
// "isEnded", or names a key twice; a missing or non-text "tag" reads as empty. Extra keys are ignored.
std::optional<RewardAdCloseData> ParseRewardAdCloseData(std::string_view text);
// Parses a placement argument; empty when the text is not an object with a text "posId".
std::optional<RewardAdData> ParseRewardAdData(std::string_view text);

}  // namespace pinfall
