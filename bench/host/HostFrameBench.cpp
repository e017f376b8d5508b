// The host's frame on the shipped path: a recorded session of real play (levels, result pages with
// their confetti, saves) replayed through the desktop host, frame for frame.
//
//   host_frame_bench RECORDING [--list | --draw]   (record one: pinfall --headless --autoplay ... --record
//   FILE)
//
// Without an option the frames run as the recording's did (a bot's headless run builds no render
// list: the frame is the game's work alone). --list builds the render list every frame and sums it
// up, as a device's frame does, and hands the changed ones to a backend that measures texts as
// the SDL backend does but draws no pixels: the whole frame but the drawing. --draw draws every
// frame with the SDL backend a headless run uses (SDL's software renderer into memory).
//
// Per frame it times the engine's frame and the Box2D steps inside it (b2World::Step, the same run),
// and counts the frame's own allocations (the main thread's; the save writer's are its own).
// Frames in which the game saved are reported apart, with the main loop's share of each save.
// HOST_FRAME_DUMP=FILE writes one line a frame (seconds, Box2D seconds, allocations, steps, saved);
// with PINFALL_BENCH_ALLOC_TRACE=N the traced allocations are headed by "=== frame I" lines.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../game/AllocationCounter.h"
#include "app/DesktopHost.h"
#include "app/HostOptions.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "framework/save/SaveStore.h"

using namespace pinfall;
using Clock = std::chrono::steady_clock;

namespace {

struct Sample {
    double frame = 0, box2d = 0;
    long long allocations = 0;
    int steps = 0;
    bool saved = false;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

// The host's backend for everything but the pixels: texts are measured as a drawn run measures
// them, and the lists handed over are not drawn.
class ListOnlyBackend : public RenderBackend {
public:
    explicit ListOnlyBackend(RenderBackend& real) : real_(real) {}
    void Draw(const RenderList&) override { ++handed; }
    Vec2 MeasureText(std::string_view utf8, float fontPixels) override {
        return real_.MeasureText(utf8, fontPixels);
    }
    bool SaveScreenshot(const std::string&) override { return false; }
    long long handed = 0;

private:
    RenderBackend& real_;
};

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[2] : "";
    const bool draw = mode == "--draw", list = mode == "--list";
    if (argc != 2 && !draw && !list) {
        std::fprintf(stderr, "usage: %s RECORDING [--draw | --list]\n", argv[0]);
        return 2;
    }
    const char* hostArgs[] = {"pinfall", "--replay", argv[1]};
    HostOptions options;
    if (int code = ParseHostOptions(3, const_cast<char**>(hostArgs), options); code >= 0) return code;
    Log::SetConsole(true, false);
    const bool traceFrames = std::getenv("PINFALL_BENCH_ALLOC_TRACE") != nullptr;
    std::unique_ptr<ListOnlyBackend> listOnly;  // outlives the host's engine, which holds it
    DesktopHost host(std::move(options));
    host.drawReplay = draw || list;

    std::vector<Sample> samples;
    Sample current;
    Clock::time_point start;
    double box2dBefore = 0;
    long long stepsBefore = 0;
    int savesBefore = 0;
    bench::CountAllocations* counting = nullptr;
    host.beforeFrame = [&] {
        if (list && !listOnly) {
            Engine& engine = Engine::Get();
            listOnly = std::make_unique<ListOnlyBackend>(engine.renderBackend());
            engine.SetRenderBackend(listOnly.get());
        }
        PhysicsWorld* physics = PhysicsWorld::Current();
        box2dBefore = physics ? physics->stepSeconds() : 0;
        stepsBefore = physics ? physics->stepCount() : 0;
        savesBefore = SaveStore::Instance() ? SaveStore::Instance()->saveCount() : 0;
        if (traceFrames) std::fprintf(stderr, "=== frame %zu\n", samples.size());
        counting = new bench::CountAllocations();
        start = Clock::now();
    };
    host.afterFrame = [&] {
        current.frame = std::chrono::duration<double>(Clock::now() - start).count();
        current.allocations = counting->Count();
        delete counting;
        PhysicsWorld* physics = PhysicsWorld::Current();
        // A world made or unloaded in the frame has its own count.
        const double box2d = physics ? physics->stepSeconds() : 0;
        const long long steps = physics ? physics->stepCount() : 0;
        current.box2d = box2d >= box2dBefore ? box2d - box2dBefore : box2d;
        current.steps = static_cast<int>(steps >= stepsBefore ? steps - stepsBefore : steps);
        current.saved = SaveStore::Instance() && SaveStore::Instance()->saveCount() != savesBefore;
        samples.push_back(current);
    };
    const int code = host.Run();
    if (const char* dump = std::getenv("HOST_FRAME_DUMP")) {
        FILE* f = std::fopen(dump, "w");
        for (const Sample& s : samples)
            std::fprintf(f, "%.9f %.9f %lld %d %d\n", s.frame, s.box2d, s.allocations, s.steps,
                         s.saved ? 1 : 0);
        std::fclose(f);
    }
    // Read before the host goes: the save store goes with it.
    if (samples.empty()) {
        std::fprintf(stderr, "host_frame_bench: no frames ran\n");
        return 1;
    }

    double frames = 0, box2d = 0, saveFrames = 0;
    long long allocs = 0, framesWithAllocs = 0, steady = 0, saves = 0;
    std::vector<double> frameTimes, allocCounts;
    for (const Sample& s : samples) {
        if (s.saved) {
            saveFrames += s.frame;
            ++saves;
            continue;
        }
        ++steady;
        frames += s.frame;
        box2d += s.box2d;
        allocs += s.allocations;
        framesWithAllocs += s.allocations > 0;
        frameTimes.push_back(s.frame);
        allocCounts.push_back(static_cast<double>(s.allocations));
    }
    std::printf("frames: %zu (%lld without a save, %lld with one)\n", samples.size(), steady, saves);
    std::printf("frame: %.1f us on average, median %.1f us\n", frames / std::max(1LL, steady) * 1e6,
                Median(frameTimes) * 1e6);
    std::printf("box2d step inside the frames: %.1f us a frame on average\n",
                box2d / std::max(1LL, steady) * 1e6);
    std::printf("frame_per_box2d: %.2f\n", box2d > 0 ? frames / box2d : 0.0);
    std::printf(
        "allocations in frames without a save: %.2f a frame on average, median %.0f; %lld of %lld frames "
        "allocate\n",
        static_cast<double>(allocs) / static_cast<double>(std::max(1LL, steady)), Median(allocCounts),
        framesWithAllocs, steady);
    std::printf("frames with a save: %.1f us on average\n", saveFrames / std::max(1LL, saves) * 1e6);
    if (const SaveStore* store = SaveStore::Instance(); store && store->saveCount() > 0)
        std::printf(
            "main loop's share of a save: %.3f ms on average, %.3f ms at most, over %d saves (%d files "
            "written)\n",
            store->mainLoopSaveSeconds() / store->saveCount() * 1e3, store->worstMainLoopSaveSeconds() * 1e3,
            store->saveCount(), store->writeCount());
    return code;
}
