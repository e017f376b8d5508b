#pragma once
// The authored settings of the boosters (content/powerups.json), as plain records the level tools and
// the game share. The game turns each entry into its booster settings (game/powerups/PUSettings).
// Texts are string-table ids; icons name one of the game's drawn booster pictures.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/ContentTypes.h"
#include "game/data/PUPrice.h"

namespace pinfall {

inline constexpr const char* PU_DATABASE_FILE = "powerups.json";

// How the purchase panel sells a booster.
enum class PUPurchaseType : int { Currency = 0, RewardedVideo = 1 };
std::string_view PUPurchaseTypeName(PUPurchaseType type);
std::optional<PUPurchaseType> ParsePUPurchaseType(std::string_view name);

// The drawn booster pictures (game/powerups/PUArt).
enum class PUIcon : int { Hammer = 0, Drill = 1, Screwdriver = 2, Snowflake = 3 };
std::string_view PUIconName(PUIcon icon);
std::optional<PUIcon> ParsePUIcon(std::string_view name);

struct PUSettingsData {
    PUType type = PUType::DestroyPlank;
    PUIcon icon = PUIcon::Hammer;
    // Sound played when the booster takes effect instead of the manager's own; off when not enabled.
    bool customAudioClipEnabled = false;
    std::string customAudioClip;
    int defaultAmount = 0;
    std::string description;  // string-table id
    int requiredLevel = 0;    // 1-based level number from which the booster can be used; 0: from the start
    bool visualiseActiveState = false;
    ColorRGBA backgroundColor{1, 1, 1, 1};
    PUPurchaseType purchaseOption = PUPurchaseType::Currency;
    int currencyType = 0;  // the currency store's Coins
    int price = 0;
    int purchaseAmount = 1;
    std::string floatingMessage;  // string-table id; empty for none
    // The destroy-plank burst takes the plank's outline and colour.
    bool usePlankShape = true;
    bool usePlankColor = true;
    // The freeze's length in seconds (Timer only).
    float timeFreezeDuration = 10;

    friend bool operator==(const PUSettingsData&, const PUSettingsData&) = default;
};

// The boosters in bar order; each type at most once.
struct PUDatabaseData {
    std::vector<PUSettingsData> powerUps;
};

}  // namespace pinfall
