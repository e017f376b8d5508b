/*
 * Turns a directory of finished levels into a text report on how difficulty develops, with an
 * optional SVG chart. Level files are loaded in play order, because a level's position in the list
 * serves as its number throughout. The levels are then cut into blocks whose stage and level
 * figures are reduced to medians, and rank correlations tell how steadily the score rises with the
 * level number. Scores and solver figures are read from the difficulty data stored in each level;
 * nothing is solved again here. The same 25-level blocks feed the first table, the block
 * correlation and the chart.
 */
#include "LevelReport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "LevelGenerator.h"
#include "PlankOutline.h"
#include "game/data/ContentLoader.h"

namespace pinfall::levelgen {

namespace fs = std::filesystem;

namespace {

// Takes its argument by value so that sorting leaves the caller's order alone. An even count
// averages the middle two, so {1, 2, 4, 9} gives 3; an empty list gives 0, which the tables print
// for figures without samples.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Ranks start at 1 and come back in the order of the input, not sorted. Equal values share the
// mean of the places they fill: {10, 20, 20, 30} gives 1, 2.5, 2.5, 4.
std::vector<double> Ranks(const std::vector<double>& values) {
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    std::vector<double> ranks(values.size());
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        while (j + 1 < order.size() && values[order[j + 1]] == values[order[i]]) ++j;
        // i and j are 0-based ends of a run of equal values, hence the + 1: a run over places 1
        // and 2 gives (1 + 2) / 2.0 + 1 = 2.5. Dividing by 2.0 keeps the half.
        for (std::size_t k = i; k <= j; ++k) ranks[order[k]] = (i + j) / 2.0 + 1;
        i = j + 1;
    }
    return ranks;
}

}  // namespace

// With a database file, its "levels" array decides both which files count and their order;
// otherwise every .json file in the directory is taken.
std::vector<fs::path> LevelFiles(const fs::path& dir) {
    std::vector<fs::path> files;
    const fs::path database = dir / "level_database.json";
    if (fs::exists(database)) {
        LoadLevelDatabase(database);
        const auto list = nlohmann::json::parse(std::ifstream(database));
        for (const auto& name : list.at("levels")) files.push_back(dir / name.get<std::string>());
    } else {
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        }
        // Directory iteration has no specified order, so sorting makes the numbering repeatable.
        // The comparison is by text: level_10 would come before level_2, while level_002 and
        // level_010 sort as numbers do.
        std::sort(files.begin(), files.end());
    }
    return files;
}

// blockSize must be above 0, or the loop would not advance. firstIndex is the 0-based position of
// levels[0] in the whole run, so that a tail of the list keeps its real level numbers and targets.
// shapes may be null; covering shares then have no samples and their median is 0.
std::vector<CurveBlock> Curve(const std::vector<LevelData>& levels, int blockSize,
                              const PlankShapeDatabase* shapes, int firstIndex) {
    std::vector<CurveBlock> blocks;
    for (std::size_t first = 0; first < levels.size(); first += static_cast<std::size_t>(blockSize)) {
        // The last block may be short: 60 levels in blocks of 25 give 25, 25 and 10.
        const std::size_t last = std::min(levels.size(), first + static_cast<std::size_t>(blockSize));
        // Stage figures are pooled over the block, so a level with three stages adds three samples
        // to them, but just one to stages and scores.
        std::vector<double> planks, layers, stages, screws, moves, parking, depth, dead, free, covering,
            scores, numbers, targets;
        int proven = 0, measured = 0;
        for (std::size_t i = first; i < last; ++i) {
            const LevelData& level = levels[i];
            stages.push_back(static_cast<double>(level.stages.size()));
            scores.push_back(level.difficulty.score);
            const int index = firstIndex + static_cast<int>(i);
            numbers.push_back(static_cast<double>(index + 1));
            // Only layered levels have a target. In the block 1-25 the median therefore covers
            // levels 21-25, and a block wholly before them shows 0.
            if (index >= FIRST_LAYERED) targets.push_back(TargetScore(index));
            for (const StageData& stage : level.stages) {
                planks.push_back(static_cast<double>(stage.planksData.size()));
                // Counts the distinct layers in use, so gaps in the layer numbers do not matter:
                // planks on layers 0, 0 and 3 make 2.
                std::set<int> used;
                for (const PlankLevelData& plank : stage.planksData) used.insert(plank.plankLayer);
                layers.push_back(static_cast<double>(used.size()));
                if (shapes) covering.push_back(CoveringShare(stage, *shapes));
            }
            for (const StageDifficultyData& stage : level.difficulty.stages) {
                ++measured;
                proven += stage.minimumProven;
                screws.push_back(stage.screws);
                moves.push_back(stage.KnownMoves());
                parking.push_back(stage.parkingMoves);
                depth.push_back(stage.planningDepth);
                dead.push_back(stage.deadEndShare);
                free.push_back(stage.freeHoles);
            }
        }
        CurveBlock block;
        block.firstLevel = firstIndex + static_cast<int>(first) + 1;
        // last is an exclusive 0-based end, which equals the inclusive 1-based number: first 25
        // and last 50 give levels 26-50.
        block.lastLevel = firstIndex + static_cast<int>(last);
        block.planks = Median(planks);
        block.layers = Median(layers);
        block.screws = Median(screws);
        block.minMoves = Median(moves);
        block.parkingMoves = Median(parking);
        block.planningDepth = Median(depth);
        block.deadEndShare = Median(dead);
        block.freeHoles = Median(free);
        block.coveringShare = Median(covering);
        block.provenShare = measured > 0 ? static_cast<double>(proven) / measured : 0;
        block.stages = Median(stages);
        block.score = Median(scores);
        block.target = Median(targets);
        block.spearman = Spearman(numbers, scores);
        blocks.push_back(block);
    }
    return blocks;
}

// Returns 1-based numbers of levels scoring more than twice the level before. A breather is
// recognised here by its score dipping below its predecessor's, not by IsBreather: in 30, 18, 40
// the jump from 18 to 40 is excused. The second level has no such history, so its jump is always
// listed.
std::vector<int> SteepSteps(const std::vector<LevelData>& levels) {
    std::vector<int> steep;
    for (std::size_t i = 1; i < levels.size(); ++i) {
        const double before = levels[i - 1].difficulty.score;
        if (levels[i].difficulty.score <= 2 * before) continue;
        const bool breather = i >= 2 && before < levels[i - 2].difficulty.score;
        if (!breather) steep.push_back(static_cast<int>(i) + 1);
    }
    return steep;
}

// Computes the Pearson correlation of the ranks, which stays correct with ties, unlike the short
// formula on rank differences. Lists of different length, fewer than two values, or a side whose
// values are all equal give 0.
double Spearman(const std::vector<double>& x, const std::vector<double>& y) {
    if (x.size() != y.size() || x.size() < 2) return 0;
    const std::vector<double> rx = Ranks(x), ry = Ranks(y);
    const double n = static_cast<double>(x.size());
    // Sharing ranks among ties keeps their sum, so the mean is (n + 1) / 2 on both sides, such as
    // 2.5 for four values.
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
    // The factors named in the legend texts must agree with scaleOf, which does the actual
    // scaling.
    const Series series[] = {{"planks", "#F94144", &CurveBlock::planks},
                             {"screws", "#F3722C", &CurveBlock::screws},
                             {"min moves", "#577590", &CurveBlock::minMoves},
                             {"parking moves x 5", "#90BE6D", &CurveBlock::parkingMoves},
                             {"score / 5", "#9B5DE5", &CurveBlock::score}};
    auto scaleOf = [](double CurveBlock::*field) {
        return field == &CurveBlock::parkingMoves ? 5.0 : field == &CurveBlock::score ? 0.2 : 1.0;
    };
    // Starting at 1 keeps the axis above zero even without blocks, since y divides by it; rounding
    // up to tens then gives at least 10, and 43 becomes 50.
    double top = 1;
    for (const CurveBlock& b : blocks) {
        for (const Series& s : series) top = std::max(top, b.*s.field * scaleOf(s.field));
    }
    top = std::ceil(top / 10) * 10;
    // Spreads the blocks evenly over the plot width. A single block goes in the middle, which also
    // avoids dividing by zero.
    auto x = [&](std::size_t i) {
        return LEFT +
               (W - LEFT - RIGHT) * (blocks.size() < 2 ? 0.5 : static_cast<double>(i) / (blocks.size() - 1));
    };
    // SVG's y axis points down, so the value is flipped: 0 lands at 370, the bottom of the plot,
    // and top at 30.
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
        // Labels every second block to save room, and the last one in any case so that the end of
        // the range can be read.
        if (i % 2 == 0 || i + 1 == blocks.size())
            out << fmt::format(R"(<text x="{:.1f}" y="{}" text-anchor="middle">{}</text>)", x(i),
                               H - BOTTOM + 18, blocks[i].lastLevel)
                << '\n';
    }
    out << fmt::format(R"(<text x="{}" y="{}" text-anchor="middle">level (end of each block of 25)</text>)",
                       (LEFT + W - RIGHT) / 2, H - 10)
        << '\n';
    for (std::size_t s = 0; s < std::size(series); ++s) {
        const Series& line = series[s];
        const double scale = scaleOf(line.field);
        std::string points;
        for (std::size_t i = 0; i < blocks.size(); ++i)
            points += fmt::format("{:.1f},{:.1f} ", x(i), y(blocks[i].*line.field * scale));
        out << fmt::format(R"(<polyline fill="none" stroke="{}" stroke-width="2.5" points="{}"/>)",
                           line.colour, points)
            << '\n';
        out << fmt::format(
                   R"(<rect x="{}" y="{}" width="14" height="4" fill="{}"/><text x="{}" y="{}">{}</text>)",
                   LEFT + 10 + 160 * s, 12, line.colour, LEFT + 28 + 160 * s, 17, line.name)
            << '\n';
    }
    out << "</svg>\n";
}

}  // namespace

int Report(const fs::path& dir, const fs::path& svg, std::ostream& out, const fs::path& shapesFile) {
    std::vector<LevelData> levels;
    for (const fs::path& file : LevelFiles(dir)) levels.push_back(LoadLevelData(file));
    fs::path shapesPath = shapesFile;
    // The default is looked up beside the level directory: assets/levels leads to
    // assets/skins/plank_shapes.json. Making the path absolute first gives a bare name such as
    // "levels" a parent too.
    if (shapesPath.empty())
        shapesPath = fs::absolute(dir).lexically_normal().parent_path() / "skins" / "plank_shapes.json";
    // (Built in place: the database points into itself.)
    const bool haveShapes = fs::exists(shapesPath);
    // Both branches are temporaries, so the chosen one is constructed directly in `shapes` without
    // a copy or move that would leave its inner pointers behind.
    const PlankShapeDatabase shapes = haveShapes ? LoadPlankShapes(shapesPath) : PlankShapeDatabase{};
    if (!haveShapes) out << "no plank shapes at " << shapesPath.string() << ": covering shares left at 0\n";
    const PlankShapeDatabase* shapesUsed = haveShapes ? &shapes : nullptr;
    auto table = [&](const std::vector<CurveBlock>& blocks) {
        out << "levels    planks layers screws moves parking depth deadend free covering proven stages  "
               "score target spearman\n";
        for (const CurveBlock& b : blocks) {
            out << fmt::format(
                "{:>3}-{:<4} {:>6.1f} {:>6.1f} {:>6.1f} {:>5.1f} {:>7.1f} {:>5.1f} {:>7.2f} {:>4.1f} "
                "{:>8.2f} {:>5.0f}% {:>6.1f} {:>6.1f} {:>6.1f} {:>8.3f}\n",
                b.firstLevel, b.lastLevel, b.planks, b.layers, b.screws, b.minMoves, b.parkingMoves,
                b.planningDepth, b.deadEndShare, b.freeHoles, b.coveringShare, 100 * b.provenShare, b.stages,
                b.score, b.target, b.spearman);
        }
    };
    out << "Medians per block of 25 levels (stages: planks .. covering; levels: stages, score); proven: "
           "share "
           "of stages with a proven minimum; target: the generator's aim (median over the block's levels "
           "from "
           "21 on); spearman: level number against score within the block\n";
    const std::vector<CurveBlock> blocks = Curve(levels, 25, shapesUsed);
    table(blocks);
    out << "\nPer hundred levels, and the upper ranges:\n";
    std::vector<CurveBlock> ranges = Curve(levels, 100, shapesUsed);
    for (int from : {100, 300}) {
        // Skipping ranges with no levels also guarantees that Curve returns a block for front() to
        // take.
        if (static_cast<int>(levels.size()) <= from) continue;
        const std::vector<LevelData> tail(levels.begin() + from, levels.end());
        // A block size equal to the tail's length yields one block; with 500 levels these are
        // 101-500 and 301-500.
        ranges.push_back(Curve(tail, static_cast<int>(tail.size()), shapesUsed, from).front());
    }
    table(ranges);

    std::vector<double> number, score;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        number.push_back(static_cast<double>(i + 1));
        score.push_back(levels[i].difficulty.score);
    }
    out << fmt::format("\nSpearman of level number against score, per level over levels 1-{}: {:.3f}\n",
                       levels.size(), Spearman(number, score));
    // A long overall climb can hide flat or uneven stretches, so the correlation is repeated
    // within each hundred.
    for (std::size_t first = 0; first < levels.size(); first += 100) {
        const std::size_t last = std::min(levels.size(), first + 100);
        const std::vector<double> n(number.begin() + first, number.begin() + last);
        const std::vector<double> v(score.begin() + first, score.begin() + last);
        out << fmt::format("  per level within {}-{}: {:.3f}\n", first + 1, last, Spearman(n, v));
    }
    // Medians even out single levels such as breathers, so this figure follows the broad trend.
    // Only the order of firstLevel matters to the ranks.
    std::vector<double> blockIndex, blockScore;
    for (const CurveBlock& b : blocks) {
        blockIndex.push_back(b.firstLevel);
        blockScore.push_back(b.score);
    }
    out << fmt::format("  over the medians of {} blocks of 25: {:.3f}\n", blocks.size(),
                       Spearman(blockIndex, blockScore));
    const std::vector<int> steep = SteepSteps(levels);
    std::string list;
    for (int level : steep) list += fmt::format("{}{}", list.empty() ? "" : ", ", level);
    out << fmt::format("Levels more than twice as hard as the one before, not after a breather: {}{}\n",
                       steep.size(), steep.empty() ? "" : " (levels " + list + ")");
    if (!svg.empty()) {
        WriteSvg(svg, blocks);
        out << "curve drawn into " << svg.string() << '\n';
    }
    return 0;
}

}  // namespace pinfall::levelgen
