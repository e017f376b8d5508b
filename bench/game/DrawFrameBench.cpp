// Drawing the real frame: the Game scene's render list (the main menu, or a level in play with its
// in-game page) drawn by the SDL backend into memory with the software renderer, the slowest one the
// game meets, at a small phone's and a large phone's resolution. Only the backend's Draw is timed;
// the game frames between draws run with the null backend. Counts what a frame asks of the renderer.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <fmt/format.h>

#include "RealGame.h"
#include "game/data/ContentLoader.h"
#include "render/SdlRenderBackend.h"

using namespace pinfall;
using namespace pinfall::bench;

namespace {

void RunDrawFrame(benchmark::State& state, int levelIndex) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    RealGame game(levelIndex, std::nullopt, width, height);
    if (levelIndex >= 0 && !game.Ready()) return state.SkipWithError("the level did not start");
    RenderSettings settings;
    settings.width = width;
    settings.height = height;
    settings.vsync = false;
    settings.assetDir = DefaultContentDir().string();
    auto backend = SdlRenderBackend::CreateOffscreen(settings);
    if (!backend) return state.SkipWithError("no software renderer");
    const RenderList& list = game.engine.renderList();
    backend->Draw(list);  // fonts, glyphs and pictures are loaded once
    // PINFALL_BENCH_SHOTS=DIR saves each case's first frame there, to see what is timed.
    if (const char* dir = std::getenv("PINFALL_BENCH_SHOTS"))
        backend->SaveScreenshot(fmt::format("{}/draw-{}-{}.png", dir, levelIndex + 1, width));
    double geometry = 0, switches = 0, copied = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game.Frame();
        state.ResumeTiming();
        backend->Draw(list);
        const auto& stats = backend->lastFrameStats();
        geometry += stats.geometryCalls;
        switches += stats.targetSwitches;
        copied += static_cast<double>(stats.pixelsCopied);
        ++frames;
    }
    auto n = static_cast<double>(frames);
    state.counters["geometry_calls"] = geometry / n;
    state.counters["target_switches"] = switches / n;
    state.counters["megapixels_copied"] = copied / n / 1e6;
    state.counters["items"] = static_cast<double>(list.ordered().size());
}

void BM_DrawFrame_Menu(benchmark::State& state) {
    RunDrawFrame(state, -1);
}
void BM_DrawFrame_Level1(benchmark::State& state) {
    RunDrawFrame(state, 0);
}
void BM_DrawFrame_Level50(benchmark::State& state) {
    RunDrawFrame(state, 49);
}

void Resolutions(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h"})->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_DrawFrame_Menu)->Name("BM_DrawFrame/menu")->Apply(Resolutions);
BENCHMARK(BM_DrawFrame_Level1)->Name("BM_DrawFrame/level1")->Apply(Resolutions);
BENCHMARK(BM_DrawFrame_Level50)->Name("BM_DrawFrame/level50")->Apply(Resolutions);
