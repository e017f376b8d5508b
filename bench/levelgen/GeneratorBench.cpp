// Level generation with the settings of levels 401-500: those levels generated once on the calling
// thread (seed 7, as shipped), each stage timed (CPU time of the thread) from its first draw to the board
// the solver accepted. Counters: the median and the slowest stage, and the median plank count.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "LevelGenerator.h"
#include "game/data/ContentLoader.h"

namespace {

using namespace pinfall;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_GenerateStages401to500(benchmark::State& state) {
    static const PlankShapeDatabase shapes =
        LoadPlankShapes(DefaultContentDir() / "skins" / "plank_shapes.json");
    std::vector<double> seconds, planks;
    for (auto _ : state) {
        for (int index = 400; index < 500; ++index) {
            // The generator's own path: builds, the solver's quick check, draws again where needed.
            levelgen::GeneratorStats stats;
            const LevelData level = levelgen::GenerateLevel(index, 7, shapes, stats);
            seconds.insert(seconds.end(), stats.stageSeconds.begin(), stats.stageSeconds.end());
            for (const StageData& stage : level.stages)
                planks.push_back(static_cast<double>(stage.planksData.size()));
        }
    }
    state.counters["stages"] = static_cast<double>(seconds.size());
    state.counters["stage_median_ms"] = 1000 * Median(seconds);
    state.counters["stage_max_ms"] = 1000 * *std::max_element(seconds.begin(), seconds.end());
    state.counters["planks_median"] = Median(planks);
}

}  // namespace

BENCHMARK(BM_GenerateStages401to500)->Unit(benchmark::kSecond)->Iterations(1);
