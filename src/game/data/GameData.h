#pragma once

#include "game/data/ContentTypes.h"

namespace pinfall {

// The game-wide settings asset (content/game_data.json). Durations in seconds of scaled game time, colours
// RGBA 0..1. Read-only while the game runs; nothing is clamped, values pass to their users as authored.
struct GameData {
    bool showTutorial = true;
    bool infiniteLevels = false;
    OptionalFloat gameplayTimer;
    // The displayed level from which the countdown runs: the levels before it are learnt without one,
    // and this one introduces it.
    int gameplayTimerFirstLevel = 1;
    int coinsRewardPerLevel = 50;
    // The braces fill the switch first, then the value: on, with 20. Get(fallback) therefore
    // yields 20 by default, and the caller's fallback only once the switch is off.
    OptionalInt replayingLevelRewardPercent{true, 20};
    int replayStageCost = 0;
    ColorRGBA screwShadowColor{0.0f, 0.0f, 0.0f, 1.0f};
    ColorRGBA screwHighlightColor{0.0f, 1.0f, 0.0f, 1.0f};
    float highlightSizeMultiplier = 1.4f;
    bool highlightBreathingEffect = false;
    float screwMovementDuration = 0.2f;
    float unscrewAnimationSpeedMultiplier = 1.0f;
    float screwInAnimationSpeedMultiplier = 1.0f;
    float unscrewPUAnimationSpeedMultiplier = 1.0f;
    float holeVisibleAmountToEnableScrew = 0.9f;
    float additionalTimerTimeOnFail = 30.0f;

    bool ShowTutorial() const { return showTutorial; }
    bool InfiniteLevels() const { return infiniteLevels; }
    bool GameplayTimerEnabled() const { return gameplayTimer.enabled; }
    float GameplayTimerValue() const { return gameplayTimer.value; }
    int GameplayTimerFirstLevel() const { return gameplayTimerFirstLevel; }
    // Whether the level of this displayed number (1 = the first) plays on the countdown.
    bool GameplayTimerOnLevel(int levelNumber) const {
        return gameplayTimer.enabled && levelNumber >= gameplayTimerFirstLevel;
    }
    int CoinsRewardPerLevel() const { return coinsRewardPerLevel; }
    OptionalInt ReplayingLevelRewardPercent() const { return replayingLevelRewardPercent; }
    int ReplayStageCost() const { return replayStageCost; }
    ColorRGBA ScrewShadowColor() const { return screwShadowColor; }
    ColorRGBA ScrewHighlightColor() const { return screwHighlightColor; }
    float HighlightSizeMultiplier() const { return highlightSizeMultiplier; }
    bool HighlightBreathingEffect() const { return highlightBreathingEffect; }
    float ScrewMovementDuration() const { return screwMovementDuration; }
    float UnscrewAnimationSpeedMultiplier() const { return unscrewAnimationSpeedMultiplier; }
    float ScrewInAnimationSpeedMultiplier() const { return screwInAnimationSpeedMultiplier; }
    float UnscrewPUAnimationSpeedMultiplier() const { return unscrewPUAnimationSpeedMultiplier; }
    float HoleVisibleAmountToEnableScrew() const { return holeVisibleAmountToEnableScrew; }
    float AdditionalTimerTimeOnFail() const { return additionalTimerTimeOnFail; }

    // The settings asset's editor hook; it checks nothing.
    void OnValidate() {}

    // Compares every field, floats exactly, so 1.4f and a value one rounding step away count as
    // different. A newly added field joins the comparison by itself.
    friend bool operator==(const GameData&, const GameData&) = default;
};

}  // namespace pinfall
