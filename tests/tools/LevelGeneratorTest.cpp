#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "LevelGenerator.h"
#include "LevelReport.h"
#include "PlankOutline.h"
#include "game/data/ContentLoader.h"
#include "solver/Solver.h"

namespace pinfall::levelgen {
namespace {

const PlankShapeDatabase& Shapes() {
    static const PlankShapeDatabase shapes =
        LoadPlankShapes(DefaultContentDir() / "skins" / "plank_shapes.json");
    return shapes;
}

TEST(LevelGeneratorTest, StagesBuiltBackwardsAreSolvableDenseAndLayered) {
    // Recipes of an early and a middle level: each stage comes out solvable by the solver on its
    // own, with the planks and layers its recipe asks for (a recipe may settle for three quarters).
    for (int index : {3, 120}) {
        std::mt19937 rng(static_cast<unsigned>(index));
        const StageRecipe recipe = RecipeFor(index, 0, 1, rng);
        GeneratorStats stats;
        // As the generator does, draw again when a board does not come together or the solver does not
        // clear it within a small budget.
        solver::SolverSettings quick;
        quick.stateCap = 4000;
        std::optional<StageData> stage;
        solver::SolveResult result;
        for (int attempt = 0; attempt < 10 && !result.solvable; ++attempt) {
            stage = GenerateStage(recipe, Shapes(), rng, stats);
            if (stage) result = solver::SolveStage(*stage, Shapes(), quick);
        }
        ASSERT_TRUE(stage) << "level index " << index;
        EXPECT_GE(static_cast<int>(stage->planksData.size()), recipe.planks * 3 / 4) << index;
        std::set<int> layers;
        for (const PlankLevelData& plank : stage->planksData) layers.insert(plank.plankLayer);
        EXPECT_LE(static_cast<int>(layers.size()), recipe.layers) << index;
        EXPECT_TRUE(result.solvable) << index << ": " << result.reason;
        // Screws start only in holes, and every hole sits on the board.
        for (const HoleData& hole : stage->holePositions) {
            EXPECT_LE(std::abs(hole.position.x), 3.5f + 1e-4f);
            EXPECT_GE(hole.position.y, -3.9f - 1e-4f);
            EXPECT_LE(hole.position.y, 5.1f + 1e-4f);
        }
    }
}

TEST(LevelGeneratorTest, SameSeedSameLevelAndRewardsFollowTheUnlocks) {
    GeneratorStats a, b, c;
    EXPECT_EQ(GenerateLevel(12, 7, Shapes(), a), GenerateLevel(12, 7, Shapes(), b));
    EXPECT_NE(GenerateLevel(12, 7, Shapes(), a), GenerateLevel(12, 8, Shapes(), c));

    // Displayed level 5 (index 4) comes two after the plank remover unlocks at 3; level 1 is the
    // tutorial's: its first screw in the second hole, the first hole free.
    EXPECT_EQ(GenerateLevel(4, 7, Shapes(), a).powerUpsReward,
              (std::vector<PUPrice>{{PUType::DestroyPlank, 1}}));
    EXPECT_TRUE(GenerateLevel(5, 7, Shapes(), a).powerUpsReward.empty());
    const LevelData first = GenerateLevel(0, 7, Shapes(), a);
    ASSERT_GE(first.stages.at(0).holePositions.size(), 2u);
    EXPECT_FALSE(first.stages[0].holePositions[0].hasScrew);
    EXPECT_TRUE(first.stages[0].holePositions[1].hasScrew);
}

TEST(LevelGeneratorTest, LayeredLevelsAreProvenTightLayeredAndNearTheirTarget) {
    // Level 21, the first layered one: every stage a board of planks lying across each other with few
    // free holes, its minimum proven, and the minimum the generator kept is the one a fresh check
    // proves. The same draws lay the same board.
    for (unsigned seed : {1u, 2u}) {
        std::mt19937 a(seed), b(seed), recipeRng(seed);
        const LayeredRecipe recipe = LayeredRecipeFor(FIRST_LAYERED, 6, recipeRng);
        EXPECT_EQ(LayStage(recipe, Shapes(), a), LayStage(recipe, Shapes(), b)) << seed;
    }
    GeneratorStats stats;
    const int index = FIRST_LAYERED;
    const LevelData level = GenerateLevel(index, 7, Shapes(), stats);
    const solver::LevelCheckResult fresh = solver::CheckLevel(level, Shapes());
    const LevelDifficultyData kept = solver::CombineStageChecks(stats.checks).difficulty;
    EXPECT_TRUE(fresh.Valid());
    ASSERT_EQ(kept.stages.size(), fresh.difficulty.stages.size());
    for (std::size_t s = 0; s < kept.stages.size(); ++s) {
        // A minimum proven within the generator's budget is the checker's minimum.
        EXPECT_TRUE(kept.stages[s].minimumProven) << s;
        EXPECT_EQ(kept.stages[s].minMoves, fresh.difficulty.stages[s].minMoves) << s;
        EXPECT_EQ(kept.stages[s].parkingMoves, fresh.difficulty.stages[s].parkingMoves) << s;
        EXPECT_EQ(kept.stages[s].freeHoles, fresh.difficulty.stages[s].freeHoles) << s;
    }
    double covering = 0;
    for (std::size_t s = 0; s < level.stages.size(); ++s) {
        const StageData& stage = level.stages[s];
        EXPECT_GE(stage.planksData.size(), 4u) << s;
        ASSERT_LT(s, fresh.difficulty.stages.size());
        const StageDifficultyData& d = fresh.difficulty.stages[s];
        EXPECT_TRUE(d.minimumProven) << s;
        // The recipe keeps five free holes here and lets one more through; twenty more were laid.
        EXPECT_LE(d.freeHoles, 6) << s;
        covering += CoveringShare(stage, Shapes());
    }
    EXPECT_GT(covering, 0);
    EXPECT_GT(fresh.difficulty.score, 0.6 * TargetScore(index));
    EXPECT_LT(fresh.difficulty.score, 1.6 * TargetScore(index));
}

TEST(LevelGeneratorTest, CompanionsShareTwoScrewsOfAPlankInAnotherLayer) {
    // Late recipes let planks ride along with another: both holes of a companion stand over screws that
    // also hold a plank of another layer, so the two come off together.
    int companions = 0;
    solver::SolverSettings quick;
    quick.stateCap = 4000;
    for (unsigned seed = 1; seed <= 30 && companions == 0; ++seed) {
        std::mt19937 rng(seed);
        const StageRecipe recipe = RecipeFor(450, 1, 2, rng);
        ASSERT_GT(recipe.companionShare, 0);
        GeneratorStats stats;
        const auto stage = GenerateStage(recipe, Shapes(), rng, stats);
        // As the generator does, a board the solver does not clear quickly is drawn again.
        if (!stage || stats.companions == 0 || !solver::SolveStage(*stage, Shapes(), quick).solvable)
            continue;
        // World positions of each plank's holes.
        std::vector<std::vector<std::pair<float, float>>> holes;
        for (const PlankLevelData& plank : stage->planksData) {
            const float a = plank.rotation.z * 3.14159265f / 180;
            auto& own = holes.emplace_back();
            for (const Float3& h : plank.screwsPositions)
                own.push_back({std::round((plank.position.x + h.x * std::cos(a) - h.y * std::sin(a)) * 100),
                               std::round((plank.position.y + h.x * std::sin(a) + h.y * std::cos(a)) * 100)});
        }
        for (std::size_t k = 0; k < holes.size(); ++k) {
            for (std::size_t m = 0; m < holes.size(); ++m) {
                if (m == k || holes[k].size() != 2) continue;
                const bool shares = std::all_of(holes[k].begin(), holes[k].end(), [&](auto h) {
                    return std::find(holes[m].begin(), holes[m].end(), h) != holes[m].end();
                });
                if (!shares) continue;
                ++companions;
                EXPECT_NE(stage->planksData[k].plankLayer, stage->planksData[m].plankLayer);
                for (auto [x, y] : holes[k]) {
                    EXPECT_TRUE(std::any_of(
                        stage->holePositions.begin(), stage->holePositions.end(), [&](auto& hole) {
                            return hole.hasScrew && std::round(hole.position.x * 100) == x &&
                                   std::round(hole.position.y * 100) == y;
                        }));
                }
            }
        }
    }
    EXPECT_GT(companions, 0);
}

TEST(LevelReportTest, SpearmanAndBlockMedians) {
    EXPECT_DOUBLE_EQ(Spearman({1, 2, 3, 4}, {10, 20, 30, 40}), 1.0);
    EXPECT_DOUBLE_EQ(Spearman({1, 2, 3, 4}, {4, 3, 2, 1}), -1.0);
    // Ties share their rank: (1, 2.5, 2.5, 4) against (1, 2, 3, 4).
    EXPECT_NEAR(Spearman({1, 2, 3, 4}, {1, 5, 5, 9}), 0.9487, 1e-4);
    EXPECT_DOUBLE_EQ(Spearman({1, 2, 3}, {7, 7, 7}), 0.0);

    std::vector<LevelData> levels(3);
    for (int i = 0; i < 3; ++i) {
        StageData stage;
        for (int k = 0; k <= i; ++k)
            stage.planksData.push_back(PlankLevelData(PlankType::Normal_size_2, k, {}, {}, {1, 1, 1}, {}));
        levels[i].stages = {stage, stage};
        StageDifficultyData proven;
        proven.minimumProven = true;
        proven.minMoves = i + 2;
        proven.parkingMoves = 1;
        proven.freeHoles = 3 + i;
        StageDifficultyData open;
        open.bestMoves = i + 4;
        open.lowerBound = i + 3;
        open.deadEndShare = 0.25f;
        levels[i].difficulty = {static_cast<float>(10 * (i + 1)), {proven, open}};
    }
    const std::vector<CurveBlock> blocks = Curve(levels, 2);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].firstLevel, 1);
    EXPECT_EQ(blocks[0].lastLevel, 2);
    EXPECT_DOUBLE_EQ(blocks[0].planks, 1.5);
    EXPECT_DOUBLE_EQ(blocks[0].layers, 1.5);
    EXPECT_DOUBLE_EQ(blocks[0].stages, 2);
    // Proven minimums and the best found where none is proven: 2, 4 and 3, 5.
    EXPECT_DOUBLE_EQ(blocks[0].minMoves, 3.5);
    EXPECT_DOUBLE_EQ(blocks[0].provenShare, 0.5);
    EXPECT_DOUBLE_EQ(blocks[0].parkingMoves, 0.5);
    EXPECT_DOUBLE_EQ(blocks[0].freeHoles, 1.5);  // 3, 0, 4, 0
    EXPECT_DOUBLE_EQ(blocks[0].deadEndShare, 0.125);
    EXPECT_DOUBLE_EQ(blocks[0].score, 15);
    EXPECT_DOUBLE_EQ(blocks[0].spearman, 1);
    EXPECT_DOUBLE_EQ(blocks[1].planks, 3);

    // Level 3 is more than twice level 2 only after a level easier than the one before it.
    levels.push_back(levels[0]);
    levels.push_back(levels[2]);
    levels[3].difficulty.score = 5;
    levels[4].difficulty.score = 11;
    EXPECT_EQ(SteepSteps(levels), std::vector<int>{});
    levels[4].difficulty.score = 100;
    levels[3].difficulty.score = 40;
    EXPECT_EQ(SteepSteps(levels), std::vector<int>{5});
}

TEST(LevelReportTest, CoveringShareCountsPlanksLyingAcrossALowerOne) {
    // A flat plank on layer 0 and an upright one on layer 1 across its middle: one of the two covers.
    StageData stage;
    stage.planksData = {
        PlankLevelData(PlankType::Normal_size_2, 0, {0, 0, 0}, {}, {1, 1, 1}, {{-1, 0, 0}, {1, 0, 0}}),
        PlankLevelData(PlankType::Normal_size_2, 1, {0, 0, 0}, {0, 0, 90}, {1, 1, 1},
                       {{-1, 0, 0}, {1, 0, 0}})};
    EXPECT_DOUBLE_EQ(CoveringShare(stage, Shapes()), 0.5);
    // The same cross on one layer covers nothing (a plank covers only what lies behind it), nor does
    // the upright one moved clear.
    stage.planksData[1].plankLayer = 0;
    EXPECT_DOUBLE_EQ(CoveringShare(stage, Shapes()), 0.0);
    stage.planksData[1].plankLayer = 1;
    stage.planksData[1].position = {3, 0, 0};
    EXPECT_DOUBLE_EQ(CoveringShare(stage, Shapes()), 0.0);
}

}  // namespace
}  // namespace pinfall::levelgen
