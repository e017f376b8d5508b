#pragma once

#include <optional>
#include <string_view>

namespace pinfall {

// The four boosters. The value names form the boosters' save keys, so they never change. Kept with the level
// records because levels list booster rewards; the power-up code uses this same type.
enum class PUType : int {
    DestroyPlank = 0,
    AddExtraHole = 1,
    RemoveScrew = 2,
    Timer = 3,
};

std::string_view PUTypeName(PUType type);
std::optional<PUType> ParsePUType(std::string_view name);

// The most of one booster a player may own: saved amounts are read into -1 (never set up) .. this,
// purchases and rewards stop at it, and content amounts (a purchase, a level's reward) lie below it.
inline constexpr int MAX_BOOSTER_AMOUNT = 9999;

// A booster type and an amount: a level's first-completion reward or a price entry.
struct PUPrice {
    PUType powerUpType = PUType::DestroyPlank;
    int amount = 0;

    PUType PowerUpType() const { return powerUpType; }
    int Amount() const { return amount; }

    friend bool operator==(const PUPrice&, const PUPrice&) = default;
};

}  // namespace pinfall
