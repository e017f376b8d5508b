// The real frame: the whole Game scene (in-game page, countdown, stage markers, particles, camera
// scaler, every page built) playing a level at the host's 1/60 s frames on a 1080×1920 screen,
// with the null render backend (the render list is built, nothing drawn). Each batch of frames starts
// with half the screws just taken off (RealGame::StartBatch), so planks swing and fall as in play.
// Set against Box2D's bare step on the same world from the same start, measured in the same run
// between batches of frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include <fmt/format.h>

#include "AllocationCounter.h"
#include "BenchBoard.h"
#include "RealGame.h"
#include "engine/physics/PhysicsWorld.h"
#include "framework/save/SaveStore.h"
#include "framework/ui/Canvas.h"
#include "game/data/ContentLoader.h"

using namespace pinfall;
using namespace pinfall::bench;

namespace {

using Clock = std::chrono::steady_clock;

// Two seconds of play per batch; the stage is built again between batches.
constexpr int kFramesPerBatch = 120;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// frame_per_physics is the frame's time over the bare physics it carries: the bare step times the
// steps per frame (5/6 at 1/60 s frames and 0.02 s steps), so a frame that did nothing but step
// reads 1.0.
void RunRealFrame(benchmark::State& state, RealGame& game) {
    if (!game.Ready()) return state.SkipWithError("the level did not start");
    // One batch untimed first, so pools, particle systems and lists have grown to what play needs.
    game.StartBatch();
    game.Frames(kFramesPerBatch);
    game.StartBatch();
    std::int64_t allocations = 0, saveAllocations = 0, saveFrames = 0, frames = 0, gameSteps = 0,
                 physicsSteps = 0, walks = 0, slotWrites = 0;
    double frameSeconds = 0, physicsSeconds = 0;
    int inBatch = 0;
    for (auto _ : state) {
        long long stepsBefore = game.physics->stepCount();
        std::uint64_t walksBefore = Canvas::drawWalks();
        std::uint64_t slotWritesBefore = game.engine.renderList().slotWrites();
        Clock::time_point start = Clock::now();
        {
            const int savesBefore = SaveStore::Instance() ? SaveStore::Instance()->saveCount() : 0;
            CountAllocations count;
            game.Frame();
            // The save store builds its JSON text when it saves (every 30 s, or when asked): those
            // frames are timed but their allocations are counted apart.
            if (SaveStore::Instance() && SaveStore::Instance()->saveCount() != savesBefore) {
                saveAllocations += count.Count();
                ++saveFrames;
            } else {
                allocations += count.Count();
            }
        }
        frameSeconds += Seconds(Clock::now() - start);
        gameSteps += game.physics->stepCount() - stepsBefore;
        walks += static_cast<std::int64_t>(Canvas::drawWalks() - walksBefore);
        slotWrites += static_cast<std::int64_t>(game.engine.renderList().slotWrites() - slotWritesBefore);
        ++frames;
        if (++inBatch < kFramesPerBatch) continue;
        inBatch = 0;
        state.PauseTiming();
        game.StartBatch();
        constexpr int kSteps = kFramesPerBatch * 5 / 6;
        Clock::time_point physicsStart = Clock::now();
        for (int i = 0; i < kSteps; ++i) game.physics->StepSimulationOnly(0.02f);
        physicsSeconds += Seconds(Clock::now() - physicsStart);
        physicsSteps += kSteps;
        game.StartBatch();
        state.ResumeTiming();
    }
    if (!game.Ready()) return state.SkipWithError("the level ended during the run");
    auto n = static_cast<double>(frames);
    double stepsPerFrame = static_cast<double>(gameSteps) / n;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / std::max(1.0, n - static_cast<double>(saveFrames));
    state.counters["save_frames"] = static_cast<double>(saveFrames);
    state.counters["allocs_per_save_frame"] =
        saveFrames > 0 ? static_cast<double>(saveAllocations) / static_cast<double>(saveFrames) : 0.0;
    state.counters["steps_per_frame"] = stepsPerFrame;
    state.counters["ui_walks_per_frame"] = static_cast<double>(walks) / n;
    state.counters["slot_writes_per_frame"] = static_cast<double>(slotWrites) / n;
    state.counters["items"] = static_cast<double>(game.engine.renderList().size());
    state.counters["bodies"] = game.physics->bodyCount();
    if (physicsSteps > 0 && stepsPerFrame > 0) {
        double physicsPerStep = physicsSeconds / static_cast<double>(physicsSteps);
        state.counters["physics_us"] = physicsPerStep * 1e6;
        state.counters["frame_per_physics"] = frameSeconds / n / (physicsPerStep * stepsPerFrame);
    }
}

void BM_RealFrame_Level1(benchmark::State& state) {
    RealGame game(0);
    RunRealFrame(state, game);
}

void BM_RealFrame_Level50(benchmark::State& state) {
    RealGame game(49);
    RunRealFrame(state, game);
}

// The densest shipped stage, played as its level's first stage.
void BM_RealFrame_Densest(benchmark::State& state) {
    const DensestStage& d = FindDensestStage();
    LevelDatabase database = LoadLevelDatabase(DefaultContentDir() / "levels" / "level_database.json");
    RealGame game(0, database.Levels()[static_cast<size_t>(d.level)].stages[static_cast<size_t>(d.stage)]);
    state.SetLabel(fmt::format("level {} stage {}, {} planks", d.level + 1, d.stage + 1, d.planks));
    RunRealFrame(state, game);
}

void BM_RealFrame_Generated30(benchmark::State& state) {
    RealGame game(0, GeneratedStage(30));
    RunRealFrame(state, game);
}

}  // namespace

BENCHMARK(BM_RealFrame_Level1)->Name("BM_RealFrame/level1")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RealFrame_Level50)->Name("BM_RealFrame/level50")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RealFrame_Densest)->Name("BM_RealFrame/densest")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RealFrame_Generated30)->Name("BM_RealFrame/planks30")->Unit(benchmark::kMicrosecond);
