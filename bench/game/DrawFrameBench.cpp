// Drawing the real frame: the Game scene's render list (the main menu, or a level in play with its
// in-game page) drawn by the SDL backend into memory with the software renderer, the slowest one the
// game meets, at a small phone's and a large phone's resolution. Only the backend's Draw is timed;
// the game frames between draws run with the null backend. Counts what a frame asks of the renderer.
// level50falling plays level 50 with every second screw taken off every 1.5 s (as the screw-removal
// booster does), so planks swing and fall through most frames.
// With whole:1 every frame is drawn whole, as if all of it had changed (the backend otherwise draws
// again only where the frame differs from the last).
//
// PINFALL_BENCH_WINDOW=1 draws into a window instead, with the renderer the host picks for it
// (SDL_RENDER_DRIVER names another), presented every frame: with SDL_VIDEODRIVER=offscreen that is
// a window of SDL's offscreen driver, software (into its surface) or GL through an EGL pbuffer
// (Mesa's llvmpipe on a machine without a GPU). bench/draw-frame.sh runs the three.
// allocations: the heap allocations (operator new) one Draw makes, on average, after the first two
// seconds (the menu's pulse has gone round by then, so its looks are known); allocating_frames: the
// share of those frames whose Draw allocates at all. SDL's and FreeType's own mallocs are not counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "AllocationCounter.h"
#include "RealGame.h"
#include "game/data/ContentLoader.h"
#include "render/SdlRenderBackend.h"

using namespace pinfall;
using namespace pinfall::bench;

namespace {

constexpr std::int64_t kWarmUpFrames = 120;

void RunDrawFrame(benchmark::State& state, const char* name, int levelIndex, bool falling = false) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const bool whole = state.range(2) != 0;
    RealGame game(levelIndex, std::nullopt, width, height);
    if (levelIndex >= 0 && !game.Ready()) return state.SkipWithError("the level did not start");
    RenderSettings settings;
    settings.width = width;
    settings.height = height;
    settings.vsync = false;
    settings.assetDir = DefaultContentDir().string();
    // A window keeps its frame only when it is to be saved.
    settings.keepFrame = std::getenv("PINFALL_BENCH_SHOTS") != nullptr;
    const char* window = std::getenv("PINFALL_BENCH_WINDOW");
    const bool windowed = window && window[0] == '1';
    auto backend =
        windowed ? SdlRenderBackend::CreateWindowed(settings) : SdlRenderBackend::CreateOffscreen(settings);
    if (!backend) return state.SkipWithError("no renderer");
    const std::string gl = backend->glRendererName();
    state.SetLabel(backend->rendererName() + (gl.empty() ? "" : " (" + gl + ")") +
                   (windowed ? ", window" : ", memory"));
    const RenderList& list = game.engine.renderList();
    backend->Draw(list);  // fonts, glyphs and pictures are loaded once
    // PINFALL_BENCH_SHOTS=DIR saves each case's first frame there, to see what is timed, and a
    // frame a second into the run, where the planks of level50falling swing and fall.
    const char* shots = std::getenv("PINFALL_BENCH_SHOTS");
    auto shot = [&](const char* when) {
        if (shots) backend->SaveScreenshot(fmt::format("{}/draw-{}-{}-{}.png", shots, name, width, when));
    };
    shot("first");
    double geometry = 0, switches = 0, copied = 0, redrawn = 0, baked = 0, allocations = 0, allocating = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (falling && frames % 90 == 0) game.StartBatch();
        game.Frame();
        if (whole) backend->RedrawWhole();
        state.ResumeTiming();
        {
            CountAllocations count;
            backend->Draw(list);
            if (frames >= kWarmUpFrames) {
                allocations += static_cast<double>(count.Count());
                allocating += count.Count() > 0;
            }
        }
        const auto& stats = backend->lastFrameStats();
        geometry += stats.geometryCalls;
        switches += stats.targetSwitches;
        copied += static_cast<double>(stats.pixelsCopied);
        redrawn += static_cast<double>(stats.pixelsRedrawn);
        baked += stats.bakedCopies;
        if (++frames == 60 && shots) {
            state.PauseTiming();
            shot("second");
            state.ResumeTiming();
        }
    }
    auto n = static_cast<double>(frames);
    state.counters["geometry_calls"] = geometry / n;
    state.counters["target_switches"] = switches / n;
    state.counters["megapixels_copied"] = copied / n / 1e6;
    state.counters["baked_copies"] = baked / n;
    state.counters["redrawn_share"] = redrawn / n / (static_cast<double>(width) * height);
    state.counters["items"] = static_cast<double>(list.ordered().size());
    const double steady = std::max(1.0, n - kWarmUpFrames);
    state.counters["allocations"] = allocations / steady;
    state.counters["allocating_frames"] = allocating / steady;
}

void BM_DrawFrame_Menu(benchmark::State& state) {
    RunDrawFrame(state, "menu", -1);
}
void BM_DrawFrame_Level1(benchmark::State& state) {
    RunDrawFrame(state, "level1", 0);
}
void BM_DrawFrame_Level50(benchmark::State& state) {
    RunDrawFrame(state, "level50", 49);
}
void BM_DrawFrame_Level50Falling(benchmark::State& state) {
    RunDrawFrame(state, "level50falling", 49, true);
}

void Resolutions(benchmark::internal::Benchmark* b) {
    // A fixed number of frames: five seconds of play, so the countdown never runs out in a run.
    b->ArgNames({"w", "h", "whole"})->Unit(benchmark::kMillisecond)->Iterations(300);
    for (int whole : {0, 1}) b->Args({540, 960, whole})->Args({1080, 1920, whole});
}

}  // namespace

BENCHMARK(BM_DrawFrame_Menu)->Name("BM_DrawFrame/menu")->Apply(Resolutions);
BENCHMARK(BM_DrawFrame_Level1)->Name("BM_DrawFrame/level1")->Apply(Resolutions);
BENCHMARK(BM_DrawFrame_Level50)->Name("BM_DrawFrame/level50")->Apply(Resolutions);
BENCHMARK(BM_DrawFrame_Level50Falling)->Name("BM_DrawFrame/level50falling")->Apply(Resolutions);
