/*
 * Translates the purchase and icon enums to and from the names used in content. Each parser tries
 * its listed values through the matching name function, compares case-sensitively and returns
 * nullopt when none fits.
 */
#include "game/data/PUSettingsData.h"

namespace pinfall {

std::string_view PUPurchaseTypeName(PUPurchaseType type) {
    // Any value other than RewardedVideo is named Currency, whereas PUIconName gives an empty view
    // for an unknown icon.
    return type == PUPurchaseType::RewardedVideo ? "RewardedVideo" : "Currency";
}

std::optional<PUPurchaseType> ParsePUPurchaseType(std::string_view name) {
    for (PUPurchaseType type : {PUPurchaseType::Currency, PUPurchaseType::RewardedVideo})
        if (PUPurchaseTypeName(type) == name) return type;
    return std::nullopt;
}

std::string_view PUIconName(PUIcon icon) {
    switch (icon) {
        case PUIcon::Hammer:
            return "Hammer";
        case PUIcon::Drill:
            return "Drill";
        case PUIcon::Screwdriver:
            return "Screwdriver";
        case PUIcon::Snowflake:
            return "Snowflake";
    }
    return {};
}

std::optional<PUIcon> ParsePUIcon(std::string_view name) {
    for (PUIcon icon : {PUIcon::Hammer, PUIcon::Drill, PUIcon::Screwdriver, PUIcon::Snowflake})
        if (PUIconName(icon) == name) return icon;
    return std::nullopt;
}

}  // namespace pinfall
