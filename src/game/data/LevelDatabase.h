#pragma once

#include <functional>
#include <vector>

#include "game/data/LevelData.h"

namespace pinfall {

// Integer random range with an exclusive upper bound, like the engine's: returns min .. max - 1.
using RandomRange = std::function<int(int min, int maxExclusive)>;

// A random range drawing from its own seeded generator.
RandomRange MakeRandomRange(unsigned seed);

// All authored levels in play order; index i is database level i.
class LevelDatabase {
public:
    std::vector<LevelData> levels;

    LevelDatabase() = default;
    explicit LevelDatabase(std::vector<LevelData> levels) : levels(std::move(levels)) {}

    std::vector<LevelData>& Levels() { return levels; }
    const std::vector<LevelData>& Levels() const { return levels; }
    int AmountOfLevels() const { return static_cast<int>(levels.size()); }

    // Level i, or nullptr when i is outside 0 .. AmountOfLevels() - 1.
    const LevelData* GetLevel(int index) const;

    // The database level behind a displayed level number. Inside the database the number maps to itself;
    // past it a level is drawn among those marked useInRandomizer, where drawing the last played level
    // also ends the draw. Returns -1 only for an empty database.
    int GetRandomLevelIndex(int displayLevelNumber, int lastPlayedLevelNumber, bool replayingLevel,
                            const RandomRange& random) const;
};

}  // namespace pinfall
