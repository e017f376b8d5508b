/*
 * Runs a table of plank stacks over a base hole at the origin through MoveRuleAllows. An empty
 * stack passes; otherwise each plank needs exactly one hole in the test circle, and those holes
 * must line up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/data/MoveRule.h"

using namespace pinfall;

TEST(MoveRuleTest, EveryPlankOverTheHoleNeedsOneHoleLinedUpWithTheFirst) {
    struct Case {
        const char* name;
        // Each entry pairs the number of holes found with the position of one; a count of 0 or 2
        // fails wherever that position is.
        std::vector<PlankOverHole> planks;  // nearest first
        bool allows;
    } cases[] = {
        {"nothing over the hole", {}, true},
        {"a plank without a hole there", {{0, {}}}, false},
        {"a plank with its hole on the base hole", {{1, {0, 0}}}, true},
        {"a plank with two holes in the test circle", {{2, {0, 0}}}, false},
        {"a plank hole exactly the alignment distance off", {{1, {0.1f, 0}}}, true},
        {"a plank hole just past it", {{1, {0.1001f, 0}}}, false},
        {"two planks, both holes lined up", {{1, {0.05f, 0}}, {1, {0, 0}}}, true},
        {"two planks, the lower one without a hole", {{1, {0, 0}}, {0, {}}}, false},
        {"two planks, the upper one without a hole", {{0, {}}, {1, {0, 0}}}, false},
        // Measured from the nearest plank hole: the lower one is 0.16 from it, though 0.08 from the base.
        {"two planks, lined up with the base but not with each other",
         {{1, {0.08f, 0}}, {1, {-0.08f, 0}}},
         false},
    };
    // The limit of 0.1 is inclusive, so 0.1 passes and 0.1001 fails.
    for (const Case& c : cases) EXPECT_EQ(MoveRuleAllows({0, 0}, c.planks), c.allows) << c.name;
}
