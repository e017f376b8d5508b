/*
 * Turns a folder of level files into a difficulty curve. Levels are loaded in play order, cut into
 * blocks, and each block is reduced to medians. The same levels are cut twice: into blocks of 25
 * for the printed table and the optional SVG drawing, and into blocks of 10 for the rank
 * correlation. Moves, stuck share and score come from the difficulty data stored with each level;
 * nothing is solved here, so that data must be filled in beforehand.
 */
#include "LevelReport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/data/ContentLoader.h"

namespace pinfall::levelgen {

namespace fs = std::filesystem;

namespace {

// Takes the values by copy because it sorts them. An even count averages the middle two, so {1, 2,
// 3, 10} gives 2.5; an empty list gives 0.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Sorts positions instead of values, so each rank can be written back to where its value stood. In
// {5, 3, 5, 1} the two fives hold sorted positions 2 and 3 and both get 2.5 + 1 = 3.5, which makes
// the result {3.5, 2, 3.5, 1}.
std::vector<double> Ranks(const std::vector<double>& values) {
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    std::vector<double> ranks(values.size());
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        while (j + 1 < order.size() && values[order[j + 1]] == values[order[i]]) ++j;
        for (std::size_t k = i; k <= j; ++k) ranks[order[k]] = (i + j) / 2.0 + 1;
        i = j + 1;
    }
    return ranks;
}

}  // namespace

std::vector<fs::path> LevelFiles(const fs::path& dir) {
    std::vector<fs::path> files;
    const fs::path database = dir / "level_database.json";
    if (fs::exists(database)) {
        // Called only for its checks; the names are read from the raw JSON below, in the order of
        // the list.
        LoadLevelDatabase(database);
        const auto list = nlohmann::json::parse(std::ifstream(database));
        for (const auto& name : list.at("levels")) files.push_back(dir / name.get<std::string>());
    } else {
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
    }
    return files;
}

// The last block may be short: 60 levels in blocks of 25 give 1-25, 26-50 and 51-60. `blockSize`
// must be above zero, or the loop would not advance. Stage values are pooled, so a level with
// three stages weighs three times as much in the plank median as a level with one.
std::vector<CurveBlock> Curve(const std::vector<LevelData>& levels, int blockSize) {
    std::vector<CurveBlock> blocks;
    for (std::size_t first = 0; first < levels.size(); first += static_cast<std::size_t>(blockSize)) {
        const std::size_t last = std::min(levels.size(), first + static_cast<std::size_t>(blockSize));
        std::vector<double> planks, layers, stages, moves, stuck, scores;
        for (std::size_t i = first; i < last; ++i) {
            const LevelData& level = levels[i];
            stages.push_back(static_cast<double>(level.stages.size()));
            scores.push_back(level.difficulty.score);
            for (const StageData& stage : level.stages) {
                planks.push_back(static_cast<double>(stage.planksData.size()));
                // Counts distinct layers, not the highest one: planks on layers 0 and 3 alone make
                // two.
                std::set<int> used;
                for (const PlankLevelData& plank : stage.planksData) used.insert(plank.plankLayer);
                layers.push_back(static_cast<double>(used.size()));
            }
            for (const StageDifficultyData& stage : level.difficulty.stages) {
                moves.push_back(stage.minMoves);
                stuck.push_back(stage.stuckShare);
            }
        }
        blocks.push_back({static_cast<int>(first) + 1, static_cast<int>(last), Median(planks), Median(layers),
                          Median(stages), Median(moves), Median(stuck), Median(scores)});
    }
    return blocks;
}

// Correlates the ranks instead of the values. {1, 2, 3} against {10, 30, 20} has ranks 1, 2, 3 and
// 1, 3, 2, so cov is 1, vx and vy are 2, and the result is 0.5.
double Spearman(const std::vector<double>& x, const std::vector<double>& y) {
    if (x.size() != y.size() || x.size() < 2) return 0;
    const std::vector<double> rx = Ranks(x), ry = Ranks(y);
    const double n = static_cast<double>(x.size());
    // Tied values share the mean of the ranks they cover, so the rank sum, and with it this mean,
    // is the same with or without ties.
    const double mean = (n + 1) / 2;
    double cov = 0, vx = 0, vy = 0;
    for (std::size_t i = 0; i < rx.size(); ++i) {
        cov += (rx[i] - mean) * (ry[i] - mean);
        vx += (rx[i] - mean) * (rx[i] - mean);
        vy += (ry[i] - mean) * (ry[i] - mean);
    }
    return vx > 0 && vy > 0 ? cov / std::sqrt(vx * vy) : 0;
}

namespace {

void WriteSvg(const fs::path& file, const std::vector<CurveBlock>& blocks) {
    constexpr double W = 900, H = 420, LEFT = 60, RIGHT = 20, TOP = 30, BOTTOM = 50;
    struct Series {
        const char* name;
        const char* colour;
        double CurveBlock::*field;
    };
    const Series series[] = {{"planks", "#F94144", &CurveBlock::planks},
                             {"layers", "#F3722C", &CurveBlock::layers},
                             {"stages", "#90BE6D", &CurveBlock::stages},
                             {"min moves", "#577590", &CurveBlock::minMoves},
                             {"stuck share x 10", "#9B5DE5", &CurveBlock::stuckShare}};
    double top = 1;
    for (const CurveBlock& b : blocks) {
        for (const Series& s : series)
            top = std::max(top, b.*s.field * (s.field == &CurveBlock::stuckShare ? 10 : 1));
    }
    // Rounds up to a multiple of ten, so 23 becomes 30 and the grid lines fall on 0, 6, 12 and so
    // on. Starting from 1 keeps `top` at 10 when every value is zero, so y() does not divide by
    // zero.
    top = std::ceil(top / 10) * 10;
    // A single block would divide by zero, so it is centred at 60 + 820 * 0.5 = 470. Otherwise the
    // first block sits at 60 and the last at 880.
    auto x = [&](std::size_t i) {
        return LEFT +
               (W - LEFT - RIGHT) * (blocks.size() < 2 ? 0.5 : static_cast<double>(i) / (blocks.size() - 1));
    };
    auto y = [&](double v) { return TOP + (H - TOP - BOTTOM) * (1 - v / top); };
    std::ofstream out(file);
    out << fmt::format(
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="{}" height="{}" font-family="sans-serif" font-size="12">)",
               W, H)
        << '\n';
    out << fmt::format(R"(<rect width="{}" height="{}" fill="white"/>)", W, H) << '\n';
    for (int t = 0; t <= 5; ++t) {
        const double v = top * t / 5;
        out << fmt::format(R"(<line x1="{}" y1="{:.1f}" x2="{}" y2="{:.1f}" stroke="#ddd"/>)", LEFT, y(v),
                           W - RIGHT, y(v))
            << fmt::format(R"(<text x="{}" y="{:.1f}" text-anchor="end">{:g}</text>)", LEFT - 6, y(v) + 4, v)
            << '\n';
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i % 2 == 0 || i + 1 == blocks.size())
            out << fmt::format(R"(<text x="{:.1f}" y="{}" text-anchor="middle">{}</text>)", x(i),
                               H - BOTTOM + 18, blocks[i].lastLevel)
                << '\n';
    }
    // The 25 is fixed text and has to match the block size Report passes to Curve.
    out << fmt::format(R"(<text x="{}" y="{}" text-anchor="middle">level (end of each block of 25)</text>)",
                       (LEFT + W - RIGHT) / 2, H - 10)
        << '\n';
    for (std::size_t s = 0; s < std::size(series); ++s) {
        const Series& line = series[s];
        // Must be the same factor as in the search for `top`, or the line could leave the plot.
        const double scale = line.field == &CurveBlock::stuckShare ? 10 : 1;
        std::string points;
        for (std::size_t i = 0; i < blocks.size(); ++i)
            points += fmt::format("{:.1f},{:.1f} ", x(i), y(blocks[i].*line.field * scale));
        out << fmt::format(R"(<polyline fill="none" stroke="{}" stroke-width="2.5" points="{}"/>)",
                           line.colour, points)
            << '\n';
        out << fmt::format(
                   R"(<rect x="{}" y="{}" width="14" height="4" fill="{}"/><text x="{}" y="{}">{}</text>)",
                   LEFT + 10 + 150 * s, 12, line.colour, LEFT + 28 + 150 * s, 17, line.name)
            << '\n';
    }
    out << "</svg>\n";
}

}  // namespace

int Report(const fs::path& dir, const fs::path& svg, std::ostream& out) {
    std::vector<LevelData> levels;
    for (const fs::path& file : LevelFiles(dir)) levels.push_back(LoadLevelData(file));
    const std::vector<CurveBlock> blocks = Curve(levels, 25);
    out << "levels    planks  layers  stages  min moves  stuck  score   (medians)\n";
    for (const CurveBlock& b : blocks) {
        out << fmt::format("{:>3}-{:<4} {:>7.1f} {:>7.1f} {:>7.1f} {:>10.1f} {:>6.2f} {:>6.1f}\n",
                           b.firstLevel, b.lastLevel, b.planks, b.layers, b.stages, b.minMoves, b.stuckShare,
                           b.score);
    }
    std::vector<double> index, score;
    for (const CurveBlock& b : Curve(levels, 10)) {
        index.push_back(b.firstLevel);
        score.push_back(b.score);
    }
    out << fmt::format("Spearman rank correlation, level vs combined score over {} blocks of 10: {:.3f}\n",
                       index.size(), Spearman(index, score));
    if (!svg.empty()) {
        WriteSvg(svg, blocks);
        out << "curve drawn into " << svg.string() << '\n';
    }
    return 0;
}

}  // namespace pinfall::levelgen
