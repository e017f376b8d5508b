#include <gtest/gtest.h>

#include <set>

#include "LevelGenerator.h"
#include "LevelReport.h"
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
    EXPECT_EQ(GenerateLevel(21, 7, Shapes(), a), GenerateLevel(21, 7, Shapes(), b));
    EXPECT_NE(GenerateLevel(21, 7, Shapes(), a), GenerateLevel(21, 8, Shapes(), c));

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
        levels[i].difficulty = {static_cast<float>(10 * (i + 1)),
                                {{i + 2, 5, 0.5f, 1}, {i + 4, 5, 0.25f, 1}}};
    }
    const std::vector<CurveBlock> blocks = Curve(levels, 2);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].firstLevel, 1);
    EXPECT_EQ(blocks[0].lastLevel, 2);
    EXPECT_DOUBLE_EQ(blocks[0].planks, 1.5);
    EXPECT_DOUBLE_EQ(blocks[0].layers, 1.5);
    EXPECT_DOUBLE_EQ(blocks[0].stages, 2);
    EXPECT_DOUBLE_EQ(blocks[0].minMoves, 3.5);  // 2, 3, 4, 5
    EXPECT_DOUBLE_EQ(blocks[0].stuckShare, 0.375);
    EXPECT_DOUBLE_EQ(blocks[0].score, 15);
    EXPECT_DOUBLE_EQ(blocks[1].planks, 3);
}

}  // namespace
}  // namespace pinfall::levelgen
