// Level generation with the settings of levels 401-500: every stage of those levels built once per
// iteration on the calling thread, timed one by one. Counters: the median and the slowest stage build,
// the median plank count, and the median time the solver then takes to solve a stage on its own.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "LevelGenerator.h"
#include "game/data/ContentLoader.h"
#include "solver/Solver.h"

namespace {

using namespace pinfall;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_GenerateStages401to500(benchmark::State& state) {
    static const PlankShapeDatabase shapes =
        LoadPlankShapes(DefaultContentDir() / "skins" / "plank_shapes.json");
    std::vector<double> build, solve, planks;
    for (auto _ : state) {
        for (int index = 400; index < 500; ++index) {
            std::mt19937 rng(static_cast<unsigned>(index));
            const int count = levelgen::StageCountFor(index);
            for (int s = 0; s < count; ++s) {
                const levelgen::StageRecipe recipe = levelgen::RecipeFor(index, s, count, rng);
                levelgen::GeneratorStats stats;
                std::optional<StageData> stage;
                const auto started = std::chrono::steady_clock::now();
                // As the generator does: start over until a board comes out.
                while (!stage) stage = levelgen::GenerateStage(recipe, shapes, rng, stats);
                const auto built = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(solver::SolveStage(*stage, shapes));
                const auto solved = std::chrono::steady_clock::now();
                build.push_back(std::chrono::duration<double, std::milli>(built - started).count());
                solve.push_back(std::chrono::duration<double, std::milli>(solved - built).count());
                planks.push_back(static_cast<double>(stage->planksData.size()));
            }
        }
    }
    state.counters["stages"] = static_cast<double>(build.size());
    state.counters["build_median_ms"] = Median(build);
    state.counters["build_max_ms"] = *std::max_element(build.begin(), build.end());
    state.counters["solve_median_ms"] = Median(solve);
    state.counters["solve_max_ms"] = *std::max_element(solve.begin(), solve.end());
    state.counters["planks_median"] = Median(planks);
}

}  // namespace

BENCHMARK(BM_GenerateStages401to500)->Unit(benchmark::kSecond)->Iterations(1);
