/*
 * Pins how a player's display level becomes an index into the level database and how completion
 * moves the saved record on. ResolveLevelIndex maps the display level straight through while it
 * lies inside the database and draws a random level past the end, storing the result in the
 * LevelSave so that a replay repeats it until CompleteLevel moves on. The tests pass one LevelSave
 * through these calls in play order and use scripted draws where the exact pick matters.
 */
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/LevelProgress.h"

namespace pinfall {
namespace {

// A database of `count` levels; the listed indices are kept out of the randomizer.
LevelDatabase Database(int count, std::set<int> notRandom = {}) {
    std::vector<LevelData> levels(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) levels[i].useInRandomizer = !notRandom.count(i);
    return LevelDatabase(std::move(levels));
}

// Hands out the given draws in turn and counts the calls.
struct ScriptedRandom {
    // Must not be empty, because Range() takes the call count modulo its size.
    std::vector<int> draws;
    std::size_t calls = 0;

    RandomRange Range() {
        // The bounds are ignored, so a script has to hold indices that exist in its database. The
        // lambda points at this object, which must therefore outlive it; in return, calls keeps
        // counting across several Range() results.
        return [this](int, int) { return draws[calls++ % draws.size()]; };
    }
};

TEST(LevelProgressTest, WorkedExampleOfThreeLevels) {
    const LevelDatabase database = Database(3);
    LevelSave save;
    // Two draws serve the whole run: 1 for display level 3 and 0 for display level 4.
    ScriptedRandom random{{1, 0}};
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(ResolveLevelIndex(save, database, d, random.Range()), d);
        EXPECT_EQ(CompleteLevel(save), true);
    }
    EXPECT_EQ(save.DisplayLevelIndex, 3);
    EXPECT_EQ(save.MaxReachedLevelIndex, 3);
    EXPECT_EQ(random.calls, 0u);

    EXPECT_EQ(ResolveLevelIndex(save, database, 3, random.Range()), 1);
    EXPECT_TRUE(save.IsPlayingRandomLevel);
    EXPECT_EQ(save.RealLevelIndex, 1);
    // Failing and replaying gives the same level without a new draw, also after a restart (same record).
    EXPECT_EQ(ResolveLevelIndex(save, database, 3, random.Range()), 1);
    EXPECT_EQ(random.calls, 1u);

    // The random flag has to drop here. Were it still set, display level 4 would replay the stored
    // index 1 instead of taking the second draw.
    EXPECT_TRUE(CompleteLevel(save));
    EXPECT_FALSE(save.IsPlayingRandomLevel);
    EXPECT_EQ(ResolveLevelIndex(save, database, 4, random.Range()), 0);
    EXPECT_EQ(save.LastPlayerLevelIndex, 0);
    EXPECT_EQ(save.DisplayLevelIndex, 4);
}

// One call of ResolveLevelIndex, with the record going in and the whole record expected back, so a
// field changed by mistake fails the case too. LevelSave literals list the highest reached, real
// and display index, the random flag and the last played index.
struct ResolutionCase {
    const char* name;
    LevelSave save;
    int levels;
    std::set<int> notRandom;
    int display;
    std::vector<int> draws;
    int expected;
    LevelSave after;
};

TEST(LevelProgressTest, ResolutionEdgeCases) {
    // With index 1 excluded, the draws 1, 1, 2 are turned down twice and give 2. When index 1 is
    // also the last played level, the first draw of 1 stands, which is what ends the draw in a
    // database whose single level is excluded.
    const ResolutionCase cases[] = {
        {"fresh install", LevelSave{}, 3, {}, 0, {2}, 0, LevelSave{0, 0, 0, false, 0}},
        {"inside the database whatever the flags",
         LevelSave{5, 2, 4, true, 2},
         5,
         {},
         1,
         {3},
         1,
         LevelSave{5, 1, 1, true, 1}},
        {"replay of the stored random level",
         LevelSave{6, 2, 6, true, 2},
         5,
         {},
         6,
         {0},
         2,
         LevelSave{6, 2, 6, true, 2}},
        {"one level past the end",
         LevelSave{1, 0, 1, false, 0},
         1,
         {0},
         1,
         {0},
         0,
         LevelSave{1, 0, 1, true, 0}},
        {"excluded level skipped",
         LevelSave{3, 0, 3, false, 0},
         3,
         {1},
         3,
         {1, 1, 2},
         2,
         LevelSave{3, 2, 3, true, 2}},
        {"excluded last level ends the draw",
         LevelSave{3, 1, 3, false, 1},
         3,
         {1},
         3,
         {1},
         1,
         LevelSave{3, 1, 3, true, 1}},
        // The database shrank in an update: the stored random index names no level any more.
        {"stored index out of range",
         LevelSave{9, 7, 9, true, 7},
         3,
         {},
         9,
         {2},
         2,
         LevelSave{9, 2, 9, true, 2}},
    };
    for (const ResolutionCase& c : cases) {
        LevelSave save = c.save;
        ScriptedRandom random{c.draws};
        EXPECT_EQ(ResolveLevelIndex(save, Database(c.levels, c.notRandom), c.display, random.Range()),
                  c.expected)
            << c.name;
        EXPECT_EQ(save, c.after) << c.name;
    }
}

TEST(LevelProgressTest, RandomDrawNeverReturnsAnExcludedLevelButTheLastPlayed) {
    // Leaves 10 and 11 open to the draw; 3 gets through as the last played index.
    const LevelDatabase database = Database(12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    const RandomRange random = MakeRandomRange(2024);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int drawn = database.GetRandomLevelIndex(40, 3, false, random);
        EXPECT_TRUE(drawn == 3 || drawn == 10 || drawn == 11) << drawn;
        seen.insert(drawn);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 10, 11}));
    // Neither result depends on a draw: the replay flag returns the last index, and 7 already lies
    // inside the 12 levels.
    EXPECT_EQ(database.GetRandomLevelIndex(40, 3, true, random), 3);
    EXPECT_EQ(database.GetRandomLevelIndex(7, 3, false, random), 7);
}

TEST(LevelProgressTest, DrawWithNothingToDrawStillEnds) {
    // No level in the randomizer and no valid last level: every draw would be thrown back forever.
    const LevelDatabase database = Database(4, {0, 1, 2, 3});
    const int drawn = database.GetRandomLevelIndex(9, -1, false, MakeRandomRange(5));
    // Any existing index will do, so just the range is checked. An empty database has no index to
    // give and answers -1.
    EXPECT_GE(drawn, 0);
    EXPECT_LT(drawn, 4);
    EXPECT_EQ(LevelDatabase().GetRandomLevelIndex(0, -1, false, MakeRandomRange(5)), -1);
}

TEST(LevelProgressTest, LookupAndProgressBounds) {
    const LevelDatabase database = Database(3);
    EXPECT_EQ(database.GetLevel(-1), nullptr);
    EXPECT_EQ(database.GetLevel(3), nullptr);
    EXPECT_EQ(database.GetLevel(2), &database.Levels()[2]);

    // Completing an earlier level again is not a first completion.
    LevelSave save{5, 1, 1, false, 1};
    // Display level 1 moves on to 2, while the highest reached index stays at 5 because 2 does not
    // exceed it.
    EXPECT_FALSE(CompleteLevel(save));
    EXPECT_EQ(save.MaxReachedLevelIndex, 5);
    EXPECT_EQ(save.DisplayLevelIndex, 2);

    // Three levels end at index 2, so the stored 5 comes down to 2.
    ClampMaxReachedLevel(save, 3);
    EXPECT_EQ(save.MaxReachedLevelIndex, 2);
}

}  // namespace
}  // namespace pinfall
