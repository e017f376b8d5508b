#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>

#include "game/data/ContentLoader.h"
#include "solver/LevelCheck.h"
#include "solver/Solver.h"

namespace pinfall::solver {
namespace {

// Small boards built by hand, on the shipped plank shapes. Coordinates in board units.
class SolverTest : public ::testing::Test {
protected:
    const PlankShapeDatabase shapes = LoadPlankShapes(DefaultContentDir() / "skins" / "plank_shapes.json");

    static PlankLevelData Straight(int length, int layer, Float3 centre, bool upright = false) {
        const float half = length / 2.0f;
        return PlankLevelData(static_cast<PlankType>(length), layer, centre, {0, 0, upright ? 90.0f : 0.0f},
                              {1, 1, 1}, {{-half, 0, 0}, {half, 0, 0}});
    }
    static PlankLevelData Dot(int layer, Float3 centre) {
        return PlankLevelData(PlankType::Custom_shape_Dot, layer, centre, {}, {1, 1, 1}, {{0, 0, 0}});
    }

    std::unique_ptr<StageModel> Model(const StageData& stage) {
        std::string error;
        auto model = StageModel::Build(stage, shapes, {}, error);
        EXPECT_TRUE(model) << error;
        return model;
    }
};

TEST_F(SolverTest, FlatPlankComesDownInTwoMoves) {
    StageData stage;
    stage.holePositions = {HoleData({0, 2, 0}, false), HoleData({-1, 0, 0}, true), HoleData({1, 0, 0}, true)};
    stage.planksData = {Straight(2, 0, {0, 0, 0})};
    const SolveResult result = SolveStage(stage, shapes);
    ASSERT_TRUE(result.solvable) << result.reason;
    EXPECT_EQ(result.moves.size(), 2u);
    EXPECT_EQ(result.holesUsed, 3);

    // Replaying the answer step by step ends on an empty board.
    auto model = Model(stage);
    std::string why;
    auto state = model->InitialState(why);
    ASSERT_TRUE(state) << why;
    for (const Move& move : result.moves) {
        state = model->Apply(*state, move, &why);
        ASSERT_TRUE(state) << why;
    }
    EXPECT_TRUE(model->IsCleared(*state));
}

TEST_F(SolverTest, MoveRuleNeedsALinedUpHoleInEveryPlankOverTheTarget) {
    // An upright plank on layer 1 is held at (0, 1) and (0, -1); a flat plank on layer 0 lies across (0, 0)
    // with holes at (-1, 0) and (1, 0). The hole at (0, 0) is under both planks and lined up with neither.
    // A loose screw stands at (-3, -3).
    StageData stage;
    stage.holePositions = {HoleData({0, 0, 0}, false), HoleData({0, 1, 0}, true), HoleData({0, -1, 0}, true),
                           HoleData({-1, 0, 0}, true), HoleData({1, 0, 0}, true), HoleData({3, 3, 0}, false),
                           HoleData({-3, -3, 0}, true)};
    stage.planksData = {Straight(2, 0, {0, 0, 0}), Straight(2, 1, {0, 0, 0}, true)};
    auto model = Model(stage);
    std::string why;
    auto start = model->InitialState(why);
    ASSERT_TRUE(start) << why;
    EXPECT_FALSE(model->Apply(*start, {6, 0}, &why));
    EXPECT_NE(why.find("covers hole 0"), std::string::npos) << why;
    // The open hole takes the screw; occupied and missing holes do not.
    EXPECT_TRUE(model->Apply(*start, {6, 5}));
    EXPECT_FALSE(model->Apply(*start, {6, 1}));
    EXPECT_FALSE(model->Apply(*start, {6, 99}));
    // Freeing the bottom of the upright plank lets it sway into the screws beside it: not taken.
    EXPECT_FALSE(model->Apply(*start, {2, 5}, &why));
    EXPECT_NE(why.find("could catch on the screw"), std::string::npos) << why;
}

TEST_F(SolverTest, BoardWithoutASpareHoleIsUnsolvable) {
    StageData stage;
    stage.holePositions = {HoleData({-1, 0, 0}, true), HoleData({1, 0, 0}, true)};
    stage.planksData = {Straight(2, 0, {0, 0, 0})};
    const SolveResult result = SolveStage(stage, shapes);
    EXPECT_FALSE(result.solvable);
    EXPECT_TRUE(result.moves.empty());
    EXPECT_NE(result.reason.find("no safe sequence"), std::string::npos) << result.reason;
}

TEST_F(SolverTest, SpareHoleInTheSwingOfThePlankIsNoHelp) {
    // Whichever end is freed first, the plank swings down through (0, -2), where the moved screw now
    // stands: it could catch there, so the model takes neither move.
    StageData stage;
    stage.holePositions = {HoleData({0, -2, 0}, false), HoleData({-1, 0, 0}, true),
                           HoleData({1, 0, 0}, true)};
    stage.planksData = {Straight(2, 0, {0, 0, 0})};
    auto model = Model(stage);
    std::string why;
    auto start = model->InitialState(why);
    ASSERT_TRUE(start) << why;
    EXPECT_FALSE(model->Apply(*start, {1, 0}, &why));
    EXPECT_NE(why.find("catch on the screw in hole 0"), std::string::npos) << why;
    EXPECT_FALSE(SolveStage(stage, shapes).solvable);
}

TEST_F(SolverTest, SwingDecidesWhichEndGoesFirst) {
    // A screw holding a dot stands to the lower right of the flat plank, inside its swing about the right
    // end but out of reach of its swing about the left end. So the right screw must go first; the plank
    // then hangs from its left end and falls clear of everything.
    StageData stage;
    stage.holePositions = {HoleData({-3, 3, 0}, false), HoleData({-1, 0, 0}, true), HoleData({1, 0, 0}, true),
                           HoleData({2.5f, -1, 0}, true)};
    stage.planksData = {Straight(2, 0, {0, 0, 0}), Dot(1, {2.5f, -1, 0})};
    auto model = Model(stage);
    std::string why;
    auto start = model->InitialState(why);
    ASSERT_TRUE(start) << why;
    EXPECT_FALSE(model->Apply(*start, {1, 0}, &why));
    EXPECT_NE(why.find("catch on the screw in hole 3"), std::string::npos) << why;
    auto hanging = model->Apply(*start, {2, 0}, &why);
    ASSERT_TRUE(hanging) << why;
    // Hanging below (-1, 0) the plank now covers (-1, -2) and has its other hole there; (1, 0) is open.
    EXPECT_TRUE(model->Apply(*hanging, {3, 2}));

    // Three moves at least: the right screw first, or the dot's screw out of the way first.
    const SolveResult result = SolveStage(stage, shapes, {}, {.shortest = true});
    ASSERT_TRUE(result.solvable) << result.reason;
    ASSERT_EQ(result.moves.size(), 3u);
    EXPECT_NE(result.moves.front().from, 1);
    auto state = start;
    for (const Move& move : result.moves) {
        state = model->Apply(*state, move, &why);
        ASSERT_TRUE(state) << why;
    }
    EXPECT_TRUE(model->IsCleared(*state));
}

TEST_F(SolverTest, HangingPlankLinesUpItsOtherHoleBelowThePivot) {
    // Once the left screw has gone, the plank hangs from (1, 0) with its other hole at (1, -2): a screw
    // can go in there, pinning it again, while (1, -1) is now under the plank with no hole to take it.
    StageData stage;
    stage.holePositions = {HoleData({-3, 3, 0}, false), HoleData({-1, 0, 0}, true),
                           HoleData({1, 0, 0}, true),   HoleData({1, -2, 0}, false),
                           HoleData({1, -1, 0}, false), HoleData({3, 3, 0}, true)};
    stage.planksData = {Straight(2, 0, {0, 0, 0}), Dot(1, {3, 3, 0})};
    auto model = Model(stage);
    std::string why;
    auto start = model->InitialState(why);
    ASSERT_TRUE(start) << why;
    auto hanging = model->Apply(*start, {1, 0}, &why);
    ASSERT_TRUE(hanging) << why;
    EXPECT_FALSE(model->Apply(*hanging, {5, 4}, &why));
    EXPECT_NE(why.find("covers hole 4"), std::string::npos) << why;
    EXPECT_EQ(model->TopPinnedLayer(*hanging, 5), 1);
    auto pinned = model->Apply(*hanging, {5, 3}, &why);
    ASSERT_TRUE(pinned) << why;
    // The screw moved from the dot (which fell) into the hanging plank's lower hole.
    EXPECT_EQ(model->TopPinnedLayer(*pinned, 3), 0);
    EXPECT_EQ(model->TopPinnedLayer(*pinned, 2), 0);
}

TEST_F(SolverTest, UnstableStartsAreReported) {
    struct Case {
        const char* name;
        StageData stage;
        const char* reason;
    };
    StageData screwInside;
    screwInside.holePositions = {HoleData({-1, 0, 0}, true), HoleData({1, 0, 0}, true),
                                 HoleData({0, 0, 0}, true)};
    screwInside.planksData = {Straight(2, 0, {0, 0, 0})};
    StageData overlapping;
    overlapping.holePositions = {HoleData({-1, 0, 0}, true), HoleData({1, 0, 0}, true),
                                 HoleData({0, -1, 0}, true), HoleData({0, 1, 0}, true)};
    overlapping.planksData = {Straight(2, 0, {0, 0, 0}), Straight(2, 0, {0, 0, 0}, true)};
    overlapping.planksData[1].screwsPositions = {{-1, 0, 0}, {1, 0, 0}};
    StageData unknownShape = screwInside;
    unknownShape.holePositions.pop_back();
    const Case cases[] = {
        {"screw inside a plank", screwInside, "sits inside plank 0"},
        {"overlapping planks of one layer", overlapping, "overlap"},
    };
    for (const Case& c : cases) {
        const SolveResult result = SolveStage(c.stage, shapes);
        EXPECT_FALSE(result.solvable) << c.name;
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << c.name << ": " << result.reason;
    }
    PlankShapeDatabase noShapes;
    EXPECT_NE(SolveStage(unknownShape, noShapes).reason.find("no shape for plank type \"Normal_size_2\""),
              std::string::npos);
}

TEST_F(SolverTest, LevelCheckFillsAuthoringFields) {
    LevelData level;
    StageData good;
    good.holePositions = {HoleData({0, 2, 0}, false), HoleData({-1, 0, 0}, true), HoleData({1, 0, 0}, true),
                          HoleData({3, 3, 0}, false)};
    good.planksData = {Straight(2, 0, {0, 0, 0})};
    StageData stuck;
    stuck.holePositions = {HoleData({-1, 0, 0}, true), HoleData({1, 0, 0}, true)};
    stuck.planksData = {Straight(2, 0, {0, 0, 0})};
    level.stages = {good, stuck, good};

    const LevelCheckResult check = CheckLevel(level, shapes);
    EXPECT_FALSE(check.Valid());
    FillAuthoringFields(level, check);
    EXPECT_EQ(level.invalidStageIndex, 1);
    EXPECT_EQ(level.presentHolesCount, 10);
    // Each good stage uses its two screw holes and both spares (the checker parks the first screw out of
    // play, the second in the hole above); the stuck stage adds nothing.
    EXPECT_EQ(level.requiredHolesCount, 8);
    EXPECT_EQ(check.difficulty.stages.size(), 2u);

    level.stages = {good};
    FillAuthoringFields(level, CheckLevel(level, shapes));
    EXPECT_EQ(level.invalidStageIndex, -1);
}

TEST_F(SolverTest, ScrewsParkedOutOfPlayCountAsOne) {
    // Two spare holes far from the only plank: a screw parked in either leaves the same game, so the
    // search offers only the first of them, and the two states share one key.
    StageData stage;
    stage.holePositions = {HoleData({0, 2, 0}, false),  HoleData({-1, 0, 0}, true),
                           HoleData({1, 0, 0}, true),   HoleData({3, 4, 0}, false),
                           HoleData({-3, 4, 0}, false), HoleData({3, -3, 0}, true)};
    stage.planksData = {Straight(2, 0, {0, 0, 0})};
    auto model = Model(stage);
    std::string why;
    auto start = model->InitialState(why);
    ASSERT_TRUE(start) << why;
    EXPECT_TRUE(model->OutOfPlay(*start, 3));
    EXPECT_TRUE(model->OutOfPlay(*start, 4));
    EXPECT_FALSE(model->OutOfPlay(*start, 0));  // above the plank: it may swing there
    auto toFirst = model->Apply(*start, {5, 3});
    auto toSecond = model->Apply(*start, {5, 4});
    ASSERT_TRUE(toFirst && toSecond);
    EXPECT_EQ(model->Key(*toFirst), model->Key(*toSecond));
    int parkingMoves = 0;
    for (const auto& [move, next] : model->Successors(*start, {.oneOutOfPlay = true}))
        parkingMoves += move.from == 5 && (move.to == 3 || move.to == 4);
    EXPECT_EQ(parkingMoves, 1);
    // The loose screw holds nothing; the two on the plank each must move once.
    EXPECT_EQ(model->PinningScrews(*start), 2);
    EXPECT_EQ(SolveStage(stage, shapes).lowerBound, 2);
}

TEST_F(SolverTest, SuccessorsAreEverySafeMoveOnADenseBoard) {
    // Successors skips the moves of a screw whose lift alone is unsafe into holes no plank lines up
    // with; along the answer for a dense late stage it still lists exactly the moves Apply takes, and
    // the answer stays short.
    const LevelData level = LoadLevelData(DefaultContentDir() / "levels" / "level_480.json");
    const StageData& stage = level.stages.back();
    const SolveResult result = SolveStage(stage, shapes);
    ASSERT_TRUE(result.solvable) << result.reason;
    EXPECT_LE(static_cast<int>(result.moves.size()), 2 * result.lowerBound + 10);
    auto model = Model(stage);
    std::string why;
    auto state = model->InitialState(why);
    ASSERT_TRUE(state) << why;
    for (std::size_t step = 0; step < result.moves.size(); ++step) {
        if (step % 4 == 0) {
            std::vector<std::pair<int, int>> listed, taken;
            for (const auto& [move, next] : model->Successors(*state)) listed.push_back({move.from, move.to});
            for (int from = 0; from < model->HoleCount(); ++from) {
                for (int to = 0; to < model->HoleCount(); ++to) {
                    if (model->Apply(*state, {from, to})) taken.push_back({from, to});
                }
            }
            EXPECT_EQ(listed, taken) << "after " << step << " moves";
        }
        state = model->Apply(*state, result.moves[step], &why);
        ASSERT_TRUE(state) << why;
    }
    EXPECT_TRUE(model->IsCleared(*state));
}

TEST_F(SolverTest, ALooseScrewUnderAPlankThatCanOnlyDropMustMove) {
    // A dot hangs from its one screw with no other hole, so it leaves only by dropping: the loose screw
    // below it is trapped and must move, the one beside it is not.
    StageData stage;
    stage.holePositions = {HoleData({0, 2, 0}, true), HoleData({0, -1, 0}, true), HoleData({3, 2, 0}, true),
                           HoleData({-3, 4, 0}, false), HoleData({3, 4, 0}, false)};
    stage.planksData = {Dot(0, {0, 2, 0})};
    auto model = Model(stage);
    std::string why;
    auto start = model->InitialState(why);
    ASSERT_TRUE(start) << why;
    EXPECT_EQ(model->PinningScrews(*start), 1);
    EXPECT_EQ(model->TrappedScrews(*start), 1);
    auto aside = model->Apply(*start, {1, 3}, &why);
    ASSERT_TRUE(aside) << why;
    EXPECT_EQ(model->TrappedScrews(*aside), 0);
    // So the proof starts from two moves: one screw, one parking move.
    const StageDifficulty d = MeasureStage(stage, shapes);
    EXPECT_TRUE(d.minimumProven);
    EXPECT_EQ(d.minMoves, 2);
    EXPECT_EQ(d.screws, 1);
    EXPECT_EQ(d.parkingMoves, 1);
}

TEST_F(SolverTest, ProofOfTheMinimumBeatsALongAnswerOrBoundsIt) {
    // The flat plank with two spare holes: two moves clear it. Handed a four-move answer that shifts a
    // screw about first, the proof finds a two-move one and calls it the minimum.
    StageData stage;
    stage.holePositions = {HoleData({0, 2, 0}, false), HoleData({-1, 0, 0}, true), HoleData({1, 0, 0}, true),
                           HoleData({0, 3, 0}, false)};
    stage.planksData = {Straight(2, 0, {0, 0, 0})};
    SolveResult detour = SolveStage(stage, shapes);
    ASSERT_TRUE(detour.solvable) << detour.reason;
    detour.moves = {{1, 0}, {0, 1}, {1, 0}, {2, 3}};
    const MinimumProof proof = ProveMinimum(stage, shapes, detour);
    EXPECT_TRUE(proof.proven);
    EXPECT_EQ(proof.moves.size(), 2u);
    EXPECT_EQ(proof.lowerBound, 2);
    auto model = Model(stage);
    std::string why;
    auto state = model->InitialState(why);
    for (const Move& move : proof.moves) {
        ASSERT_TRUE(state) << why;
        state = model->Apply(*state, move, &why);
    }
    ASSERT_TRUE(state) << why;
    EXPECT_TRUE(model->IsCleared(*state));

    // Out of states before the end, nothing is proven: the answer stays and the bound is the screws.
    const MinimumProof cut = ProveMinimum(stage, shapes, detour, {}, 1);
    EXPECT_FALSE(cut.proven);
    EXPECT_EQ(cut.moves, detour.moves);
    EXPECT_EQ(cut.lowerBound, 2);
    // No answer, no proof.
    EXPECT_FALSE(ProveMinimum(stage, shapes, SolveResult{}).proven);
}

TEST_F(SolverTest, ProofPartsAgreeWithEveryMoveTriedOnSmallBoards) {
    // Small random boards on a 4 x 4 grid: dots and short planks on three layers, a few spare holes, now
    // and then a loose screw. A search of every safe move finds each board's true minimum; the bound of
    // the board without loose screws never exceeds it, the search for one move per screw finds an answer
    // exactly when the minimum is the number of screws (and calls it impossible only when it is not), and
    // a proven minimum is the true one.
    std::mt19937 rng(33);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int boards = 0, parked = 0, oneEach = 0, provenCount = 0;
    for (int attempt = 0; attempt < 400 && boards < 60; ++attempt) {
        StageData stage;
        std::map<std::pair<int, int>, bool> holes;  // (2x, 2y) -> screw
        const int planks = 2 + pick(3);
        for (int p = 0; p < planks; ++p) {
            const int kind = pick(5);
            const int layer = pick(3);
            const float x = -1.5f + static_cast<float>(pick(4)), y = static_cast<float>(pick(4));
            std::vector<std::pair<float, float>> at;
            if (kind == 0) {
                stage.planksData.push_back(Dot(layer, {x, y, 0}));
                at = {{x, y}};
            } else {
                const int length = kind <= 2 ? 1 : 2;
                const bool upright = kind % 2 == 0;
                const float half = length / 2.0f;
                const float cx = upright ? x : x + half, cy = upright ? y + half : y;
                stage.planksData.push_back(Straight(length, layer, {cx, cy, 0}, upright));
                at = upright ? std::vector<std::pair<float, float>>{{cx, cy - half}, {cx, cy + half}}
                             : std::vector<std::pair<float, float>>{{cx - half, cy}, {cx + half, cy}};
            }
            for (auto [hx, hy] : at) holes[{static_cast<int>(hx * 2), static_cast<int>(hy * 2)}] = true;
        }
        const int spare = 1 + pick(4);
        for (int k = 0; k < spare; ++k) {
            const std::pair<int, int> h{static_cast<int>((-1.5f + static_cast<float>(pick(4))) * 2),
                                        2 * pick(4)};
            if (!holes.count(h)) holes[h] = pick(6) == 0;  // now and then a loose screw
        }
        for (auto [h, screw] : holes)
            stage.holePositions.push_back(HoleData({h.first / 2.0f, h.second / 2.0f, 0}, screw));
        std::string why;
        auto model = StageModel::Build(stage, shapes, {}, why);
        ASSERT_TRUE(model) << why;
        auto start = model->InitialState(why);
        if (!start || model->IsCleared(*start)) continue;

        // Breadth first through every safe move.
        std::map<std::vector<std::uint64_t>, int> depth{{model->Key(*start), 0}};
        std::deque<StageModel::State> queue{*start};
        int minimum = -1;
        while (!queue.empty() && minimum < 0 && depth.size() < 20000) {
            const StageModel::State state = std::move(queue.front());
            queue.pop_front();
            const int d = depth[model->Key(state)];
            for (auto& [move, next] : model->Successors(state)) {
                if (!depth.emplace(model->Key(next), d + 1).second) continue;
                if (model->IsCleared(next)) {
                    minimum = d + 1;
                    break;
                }
                queue.push_back(std::move(next));
            }
        }
        if (minimum < 0) continue;  // no answer, or too big to go through
        ++boards;
        const int screws = model->PinningScrews(*start);
        parked += minimum > screws;
        SCOPED_TRACE(::testing::Message()
                     << "board " << attempt << ": minimum " << minimum << ", screws " << screws);

        const int relaxed = LooseScrewFreeMinimum(*model, *start, 100000);
        ASSERT_GE(relaxed, 0);
        EXPECT_LE(relaxed, minimum);
        EXPECT_GE(relaxed, screws);

        if (model->TrappedScrews(*start) == 0) {
            const OnePerScrewResult each = OneMovePerScrew(*model, *start, 100000);
            EXPECT_EQ(each.moves.has_value(), minimum == screws);
            EXPECT_EQ(each.exhausted, minimum > screws);
            if (each.moves) {
                ++oneEach;
                auto state = start;
                for (const Move& move : *each.moves) {
                    ASSERT_TRUE(state) << why;
                    state = model->Apply(*state, move, &why);
                }
                ASSERT_TRUE(state) << why;
                EXPECT_TRUE(model->IsCleared(*state));
                EXPECT_EQ(static_cast<int>(each.moves->size()), screws);
            }
        }

        const SolveResult found = SolveStage(stage, shapes);
        ASSERT_TRUE(found.solvable) << found.reason;
        const MinimumProof proof = ProveMinimum(stage, shapes, found);
        EXPECT_LE(proof.lowerBound, minimum);
        if (proof.proven) {
            ++provenCount;
            EXPECT_EQ(static_cast<int>(proof.moves.size()), minimum);
        }
    }
    // The fixtures cover boards that need parking and boards that do not.
    EXPECT_GE(boards, 40);
    EXPECT_GE(parked, 3);
    EXPECT_GE(oneEach, 10);
    EXPECT_GE(provenCount, boards - 2);
}

TEST_F(SolverTest, DifficultyMeasuresOfSmallStages) {
    // The flat plank with one spare hole: two screws, both moves proven shortest, no parking, one move of
    // look-ahead, no move that leads nowhere.
    StageData stage;
    stage.holePositions = {HoleData({0, 2, 0}, false), HoleData({-1, 0, 0}, true), HoleData({1, 0, 0}, true)};
    stage.planksData = {Straight(2, 0, {0, 0, 0})};
    const StageDifficulty d = MeasureStage(stage, shapes, {}, 3);
    EXPECT_TRUE(d.minimumProven);
    EXPECT_EQ(d.minMoves, 2);
    EXPECT_EQ(d.bestMoves, 2);
    EXPECT_EQ(d.lowerBound, 2);
    EXPECT_EQ(d.screws, 2);
    EXPECT_EQ(d.parkingMoves, 0);
    EXPECT_EQ(d.planningDepth, 1);
    EXPECT_EQ(d.freeHoles, 1);
    EXPECT_EQ(d.deadEndShare, 0);
    // Either screw may go up into the spare hole first.
    EXPECT_EQ(d.safeFirstMoves, 2);
    EXPECT_NEAR(d.score, 2 * 1 * 1 * 1.5, 1e-9);
    EXPECT_EQ(PlanningDepth(stage, shapes), 1);

    // The swing board: the right screw must go first, so lifting the left one (which would swing the
    // plank into the dot's screw) is no safe move; three screws, three moves.
    StageData swing;
    swing.holePositions = {HoleData({-3, 3, 0}, false), HoleData({-1, 0, 0}, true), HoleData({1, 0, 0}, true),
                           HoleData({2.5f, -1, 0}, true)};
    swing.planksData = {Straight(2, 0, {0, 0, 0}), Dot(1, {2.5f, -1, 0})};
    const StageDifficulty s = MeasureStage(swing, shapes);
    EXPECT_TRUE(s.minimumProven);
    EXPECT_EQ(s.minMoves, 3);
    EXPECT_EQ(s.parkingMoves, 0);
    EXPECT_GE(s.deadEndShare, 0);
    EXPECT_LE(s.deadEndShare, 1);

    // Loose screws below the plank: whichever end goes first, the plank would swing into one, so the one
    // under its left end must be parked first. Two screws hold the plank, three moves clear it, and a
    // player must look two moves ahead (the parking move frees no screw by itself).
    StageData parked;
    parked.holePositions = {HoleData({0, 3, 0}, false),    HoleData({-1, 0, 0}, true),
                            HoleData({1, 0, 0}, true),     HoleData({-1, -2, 0}, true),
                            HoleData({2.5f, -2, 0}, true), HoleData({-3, 3, 0}, false)};
    parked.planksData = {Straight(2, 0, {0, 0, 0})};
    const StageDifficulty p = MeasureStage(parked, shapes);
    EXPECT_TRUE(p.minimumProven);
    EXPECT_EQ(p.screws, 2);
    EXPECT_EQ(p.minMoves, 3);
    EXPECT_EQ(p.parkingMoves, 1);
    EXPECT_EQ(p.planningDepth, 2);

    // An unsolvable stage measures nothing.
    stage.holePositions.erase(stage.holePositions.begin());
    const StageDifficulty none = MeasureStage(stage, shapes);
    EXPECT_FALSE(none.minimumProven);
    EXPECT_EQ(none.bestMoves, 0);
    EXPECT_EQ(none.score, 0);
}

TEST_F(SolverTest, ShippedTutorialLevelStartsWithTheTaughtMove) {
    const LevelData first = LoadLevelData(DefaultContentDir() / "levels" / "level_001.json");
    ASSERT_EQ(first.stages.size(), 1u);
    auto model = Model(first.stages[0]);
    std::string why;
    auto start = model->InitialState(why);
    ASSERT_TRUE(start) << why;
    // The first screw stands in the second hole and may go straight into the free first one.
    EXPECT_TRUE(model->Apply(*start, {1, 0}, &why)) << why;
    EXPECT_TRUE(SolveStage(first.stages[0], shapes).solvable);
    EXPECT_TRUE(NaivePlayerClears(first.stages[0], shapes));
}

}  // namespace
}  // namespace pinfall::solver
