// Frame cost of the game itself on the headless board, set against Box2D's own step on the same
// world; stage build and unload from warm pools; the obstruction test; the solver on the hardest
// shipped stage; and loading the content. Allocation counters come from the replaced global
// operator new (AllocationCounter.cpp).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "AllocationCounter.h"
#include "BenchBoard.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/GameScene.h"
#include "game/board/HoleBehavior.h"
#include "game/data/ContentLoader.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageLoader.h"
#include "solver/Solver.h"

using namespace pinfall;
using namespace pinfall::bench;

namespace {

using Clock = std::chrono::steady_clock;

// Frames timed per stage build: 2 s of play, in which the loose planks fall the height of the grid
// and are caught, so every timed frame has planks in flight.
constexpr int kFramesPerBuild = 100;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// One whole game frame. Between batches (untimed) the stage is built again, and the same number of
// bare Box2D steps is timed on the fresh world, so the ratio compares like with like.
void BM_GameFrame(benchmark::State& state) {
    BenchBoard board(GeneratedStage(static_cast<int>(state.range(0))));
    if (!board.Ready()) return state.SkipWithError("the level did not start");
    board.RebuildStage();
    std::int64_t allocations = 0, frames = 0, gameSteps = 0, physicsSteps = 0, moves = 0;
    double frameSeconds = 0, physicsSeconds = 0;
    int inBatch = 0;
    for (auto _ : state) {
        long long stepsBefore = board.physics->stepCount();
        std::uint64_t movesBefore = Transform::changeCount();
        Clock::time_point start = Clock::now();
        {
            CountAllocations count;
            board.Frame();
            allocations += count.Count();
        }
        frameSeconds += Seconds(Clock::now() - start);
        gameSteps += board.physics->stepCount() - stepsBefore;
        moves += static_cast<std::int64_t>(Transform::changeCount() - movesBefore);
        ++frames;
        if (++inBatch < kFramesPerBuild) continue;
        inBatch = 0;
        state.PauseTiming();
        board.RebuildStage();
        Clock::time_point physicsStart = Clock::now();
        for (int i = 0; i < kFramesPerBuild; ++i) board.physics->StepSimulationOnly(BenchBoard::FRAME);
        physicsSeconds += Seconds(Clock::now() - physicsStart);
        physicsSteps += kFramesPerBuild;
        board.RebuildStage();
        state.ResumeTiming();
    }
    auto n = static_cast<double>(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["steps_per_frame"] = static_cast<double>(gameSteps) / n;
    state.counters["moves_per_frame"] = static_cast<double>(moves) / n;
    state.counters["items"] = static_cast<double>(board.engine.renderList().size());
    if (physicsSteps > 0) {
        double physicsPerStep = physicsSeconds / static_cast<double>(physicsSteps);
        state.counters["physics_us"] = physicsPerStep * 1e6;
        state.counters["frame_per_physics"] = frameSeconds / n / physicsPerStep;
    }
}

// Box2D's own step on the same world, built and settled the same way.
void BM_PhysicsOnly(benchmark::State& state) {
    BenchBoard board(GeneratedStage(static_cast<int>(state.range(0))));
    if (!board.Ready()) return state.SkipWithError("the level did not start");
    board.RebuildStage();
    std::int64_t allocations = 0, steps = 0;
    int inBatch = 0;
    for (auto _ : state) {
        {
            CountAllocations count;
            board.physics->StepSimulationOnly(BenchBoard::FRAME);
            allocations += count.Count();
        }
        ++steps;
        if (++inBatch < kFramesPerBuild) continue;
        inBatch = 0;
        state.PauseTiming();
        board.RebuildStage();
        state.ResumeTiming();
    }
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
    state.counters["bodies"] = board.physics->bodyCount();
}

// Building a stage out of warm pools and unloading it again; the frame between builds (untimed)
// lets the pooled objects' next-frame calls run as they would in play.
void BM_StageBuildUnload(benchmark::State& state) {
    BenchBoard board(GeneratedStage(static_cast<int>(state.range(0))));
    if (!board.Ready()) return state.SkipWithError("the level did not start");
    StageLoader& loader = board.Loader();
    StageData& stage = *LevelController::Stage();
    loader.UnloadStage(false);
    board.Frame();
    loader.LoadStage(stage);  // warm-up: every pool has grown to the stage's size
    loader.UnloadStage(false);
    board.Frame();
    std::int64_t allocations = 0, builds = 0;
    for (auto _ : state) {
        {
            CountAllocations count;
            loader.LoadStage(stage);
            loader.UnloadStage(false);
            allocations += count.Count();
        }
        ++builds;
        state.PauseTiming();
        board.Frame();
        state.ResumeTiming();
    }
    loader.LoadStage(stage);  // leave the level as the board expects it
    state.counters["allocs_per_build"] = static_cast<double>(allocations) / static_cast<double>(builds);
    state.counters["planks"] = static_cast<double>(stage.planksData.size());
}

// One pass of the obstruction test over every base hole of a settled stage (H holes: three per
// plank, two at its ends and one covered in the middle).
void BM_ObstructionTest(benchmark::State& state) {
    int holes = static_cast<int>(state.range(0));
    BenchBoard board(GeneratedStage(holes / 3));
    if (!board.Ready()) return state.SkipWithError("the level did not start");
    const auto& baseHoles = board.Loader().BaseHoles();
    std::int64_t allocations = 0, tests = 0;
    int free = 0;
    for (auto _ : state) {
        CountAllocations count;
        free = 0;
        for (BaseHoleBehavior* hole : baseHoles) free += LevelController::IsBaseHoleFree(*hole);
        benchmark::DoNotOptimize(free);
        allocations += count.Count();
        ++tests;
    }
    state.counters["holes"] = static_cast<double>(baseHoles.size());
    state.counters["free_holes"] = free;
    state.counters["allocs_per_test"] = static_cast<double>(allocations) / static_cast<double>(tests);
}

struct HardestStage {
    StageData stage;
    std::string name;
    long states = 0;
};

// The shipped stage on which the solver explores the most states, found once per run.
const HardestStage& FindHardestStage(const PlankShapeDatabase& shapes) {
    static const HardestStage hardest = [&] {
        HardestStage h;
        LevelDatabase database = LoadLevelDatabase(DefaultContentDir() / "levels" / "level_database.json");
        for (size_t l = 0; l < database.Levels().size(); ++l) {
            const LevelData& level = database.Levels()[l];
            for (size_t s = 0; s < level.stages.size(); ++s) {
                long states = solver::SolveStage(level.stages[s], shapes).statesExplored;
                if (states > h.states) {
                    h.states = states;
                    h.stage = level.stages[s];
                    h.name = fmt::format("level {} stage {}", l + 1, s + 1);
                }
            }
        }
        return h;
    }();
    return hardest;
}

void BM_SolveStage(benchmark::State& state) {
    static const PlankShapeDatabase shapes =
        LoadPlankShapes(DefaultContentDir() / "skins" / "plank_shapes.json");
    const HardestStage& hardest = FindHardestStage(shapes);
    bool solvable = false;
    for (auto _ : state) {
        solver::SolveResult result = solver::SolveStage(hardest.stage, shapes);
        solvable = result.solvable;
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(
        fmt::format("{}, {} states{}", hardest.name, hardest.states, solvable ? "" : ", unsolved"));
    state.counters["states"] = static_cast<double>(hardest.states);
}

void BM_LoadContent(benchmark::State& state) {
    std::size_t levels = 0;
    for (auto _ : state) {
        GameContent content = LoadGameContent(DefaultContentDir());
        levels = content.levels->Levels().size();
        benchmark::DoNotOptimize(content);
    }
    state.counters["levels"] = static_cast<double>(levels);
}

}  // namespace

BENCHMARK(BM_GameFrame)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsOnly)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StageBuildUnload)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObstructionTest)->Arg(30)->Arg(150)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolveStage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadContent)->Unit(benchmark::kMillisecond);
