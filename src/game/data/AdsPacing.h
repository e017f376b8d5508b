#pragma once
// How often the game may show an interstitial, from content/ads.json, paced for a player's first
// days: `interstitialFirstLevel` is the first level number (1-based, the furthest level reached)
// whose start or return to the menu may show one, and `interstitialMinInterval` the seconds that must
// pass after one before the next. Both are whole numbers; a missing field keeps the default below,
// anything else wrong is a ContentError naming the file and field.
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/services/AdsManager.h"

namespace pinfall {

inline constexpr const char* ADS_PACING_FILE = "ads.json";
inline constexpr int MAX_PACING_LEVEL = 100000;
inline constexpr int MAX_PACING_SECONDS = 86400;

AdsSettings ReadAdsPacing(std::string_view text, const std::string& fileName);
AdsSettings LoadAdsPacing(const std::filesystem::path& contentDir);

}  // namespace pinfall
