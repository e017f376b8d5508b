/*
 * Looks up levels by index and picks a substitute when a displayed number runs past the authored
 * ones. The random source is passed in, so a seeded or scripted one makes the pick repeatable.
 */
#include "game/data/LevelDatabase.h"

#include <algorithm>
#include <memory>
#include <random>

namespace pinfall {

RandomRange MakeRandomRange(unsigned seed) {
    auto engine = std::make_shared<std::mt19937>(seed);
    // The lambda holds the engine by shared pointer, so copies of the returned function continue
    // one sequence instead of each restarting it.
    return [engine](int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        // This distribution includes both ends, hence the minus one: (0, 3) gives 0, 1 or 2.
        return std::uniform_int_distribution<int>(min, maxExclusive - 1)(*engine);
    };
}

const LevelData* LevelDatabase::GetLevel(int index) const {
    if (index < 0 || index >= AmountOfLevels()) return nullptr;
    return &levels[static_cast<std::size_t>(index)];
}

int LevelDatabase::GetRandomLevelIndex(int displayLevelNumber, int lastPlayedLevelNumber, bool replayingLevel,
                                       const RandomRange& random) const {
    const int count = AmountOfLevels();
    if (displayLevelNumber >= 0 && displayLevelNumber < count) return displayLevelNumber;
    if (replayingLevel) return lastPlayedLevelNumber;
    if (count == 0) return -1;

    // With no level marked for the randomizer and no valid last level the draw could never end; then any
    // level will do.
    const bool anyCandidate = std::any_of(levels.begin(), levels.end(),
                                          [](const LevelData& level) { return level.useInRandomizer; });
    const bool lastIsValid = lastPlayedLevelNumber >= 0 && lastPlayedLevelNumber < count;
    if (!anyCandidate && !lastIsValid) return random(0, count);

    // Rejected draws repeat. With three unmarked levels and last level 1, draws of 0 and 2 are
    // refused until 1 comes up.
    while (true) {
        const int drawn = random(0, count);
        if (drawn < 0 || drawn >= count) continue;
        if (drawn == lastPlayedLevelNumber) return drawn;
        if (levels[static_cast<std::size_t>(drawn)].useInRandomizer) return drawn;
    }
}

}  // namespace pinfall
