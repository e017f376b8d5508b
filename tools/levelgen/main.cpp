// levelgen: makes, checks and charts the level files of content/levels.
//
//   levelgen generate --count 500 --seed 7 --out content/levels
//   levelgen check content/levels            (with the shapes of content/skins, or --shapes FILE)
//   levelgen report content/levels --svg curve.svg
//   levelgen agree content/levels            (the game and the stage model accept the same moves)
//
// "check" solves every stage in the cautious board model, measures how hard it is, writes the authoring
// fields back into each level file, prints one line per level and fails when any level has a stage
// without a safe solution. "report" prints the difficulty curve per block of 25 levels.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "Agree.h"
#include "LevelGenerator.h"
#include "LevelReport.h"
#include "game/data/ContentLoader.h"
#include "solver/LevelCheck.h"

namespace fs = std::filesystem;
using namespace pinfall;

namespace {

// Sits beside the level files: Generate writes it whole on each successful run, Check loads it
// only when it exists.
constexpr const char* DATABASE_FILE = "level_database.json";

// Takes the 0-based index and names the file by the 1-based number, padded to three digits: 0
// gives level_001.json and 41 gives level_042.json. Index 999 gives level_1000.json, which a plain
// character sort puts before level_101.json, so past that point the play order rests on the
// database list.
std::string LevelFileName(int index) {
    return fmt::format("level_{:03}.json", index + 1);
}

// Builds the summary that Check prints after the file name. An invalid level stops at the index
// and reason of its invalid stage, so move counts and score appear for valid levels only.
std::string Describe(const LevelData& level, const solver::LevelCheckResult& check) {
    int planks = 0;
    for (const StageData& stage : level.stages) planks += static_cast<int>(stage.planksData.size());
    std::string line = fmt::format("{} stage{}, {} plank{}, {} holes ({} used)", level.stages.size(),
                                   level.stages.size() == 1 ? "" : "s", planks, planks == 1 ? "" : "s",
                                   check.presentHolesCount, check.requiredHolesCount);
    if (!check.Valid())
        return line + fmt::format(", INVALID stage {}: {}", check.invalidStageIndex,
                                  check.stages[check.invalidStageIndex].reason);
    // Sums over the stages; `proven` counts them, since a true minimumProven adds 1.
    int best = 0, bound = 0, proven = 0, parking = 0;
    for (const StageDifficultyData& d : check.difficulty.stages) {
        best += d.KnownMoves();
        bound += d.lowerBound;
        proven += d.minimumProven;
        parking += d.parkingMoves;
    }
    // The total may be called a minimum only when every stage's minimum is proven. With known
    // moves 12 and 20, lower bounds 12 and 17 and one proof, the text reads "best 32 moves, at
    // least 29 (1 of 2 minimums proven)".
    const std::string moves = proven == static_cast<int>(check.difficulty.stages.size())
                                  ? fmt::format("minimum {} moves ({} parking)", best, parking)
                                  : fmt::format("best {} moves, at least {} ({} of {} minimums proven)", best,
                                                bound, proven, check.difficulty.stages.size());
    return line + fmt::format(", {}, score {:.1f}", moves, check.difficulty.score);
}

// Runs `work(i)` for i in [first, count) on `jobs` threads; `done(finished)` reports progress under a
// lock. Each index is worked on exactly once, so results do not depend on the number of threads.
void RunParallel(int first, int count, int jobs, const std::function<void(int)>& work,
                 const std::function<void(int)>& done) {
    std::atomic<int> next{first};
    std::mutex mutex;
    int finished = 0;
    auto worker = [&] {
        // The atomic post-increment hands each index to one thread. A thread leaves the loop once
        // the value it draws reaches `count`, so a range that is empty from the start calls
        // neither function.
        for (int i = next++; i < count; i = next++) {
            work(i);
            // Only the progress call is serialised, the work itself runs unlocked. Callers rely on
            // this: their `done` updates plain variables such as lastReport, while `work` has to
            // protect whatever it shares.
            std::lock_guard lock(mutex);
            done(++finished);
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < std::max(1, jobs); ++j) threads.emplace_back(worker);
    // Joining here lets callers read the results without a lock as soon as RunParallel returns.
    for (std::thread& thread : threads) thread.join();
}

// Generates the levels [first, count) in memory on several threads, then writes their files and
// the database from this thread. Returns 1 without writing any level file if one of the levels
// failed; other errors leave as exceptions for main to report.
int Generate(int first, int count, unsigned seed, const fs::path& out, const fs::path& shapesFile, int jobs) {
    const PlankShapeDatabase shapes = LoadPlankShapes(shapesFile);
    fs::create_directories(out);
    const auto started = std::chrono::steady_clock::now();
    // Sized for all `count` levels, although the slots below `first` stay empty, so that a level's
    // index is also its slot. Each worker touches only slot i, which is why neither vector needs a
    // lock.
    std::vector<LevelData> levels(static_cast<std::size_t>(count));
    std::vector<levelgen::GeneratorStats> stats(static_cast<std::size_t>(count));
    std::mutex failureMutex;
    std::string failure;
    std::atomic<int> stagesDone{0};
    auto lastReport = started;
    RunParallel(
        first, count, jobs,
        [&](int i) {
            // An exception that left a thread's function would end the whole process, so it is
            // caught here and kept as text until the threads have joined. The remaining levels are
            // still generated, and a later failure replaces an earlier message.
            try {
                levels[i] = levelgen::GenerateLevel(i, seed, shapes, stats[i]);
                // Layered levels come with the checker's findings on every stage.
                solver::FillAuthoringFields(levels[i],
                                            stats[i].checks.size() == levels[i].stages.size()
                                                ? solver::CombineStageChecks(std::move(stats[i].checks))
                                                : solver::CheckLevel(levels[i], shapes));
                stagesDone += static_cast<int>(levels[i].stages.size());
            } catch (const std::exception& error) {
                std::lock_guard lock(failureMutex);
                failure = error.what();
            }
        },
        [&](int finished) {
            const auto now = std::chrono::steady_clock::now();
            // At most about one line a second, except that the last level is always reported.
            if (finished < count - first && now - lastReport < std::chrono::seconds(1)) return;
            lastReport = now;
            const double seconds = std::chrono::duration<double>(now - started).count();
            // Assumes the remaining levels take as long as the finished ones on average: 10 of 100
            // levels in 20 s leave 20 / 10 * 90 = 180 s. `finished` is at least 1 here, because
            // RunParallel counts before it calls.
            const double left = seconds / finished * (count - first - finished);
            std::cerr << fmt::format("levelgen: {}/{} levels, {:.1f} stages/s, about {:.0f} s left\n",
                                     finished, count - first, stagesDone / std::max(seconds, 1e-3), left);
        });
    if (!failure.empty()) {
        std::cerr << "levelgen: " << failure << '\n';
        return 1;
    }

    nlohmann::json names = nlohmann::json::array();
    long proposals = 0;
    // Starts at 0 rather than `first`: the database has to list the earlier levels too, though
    // their files are left as they are. With count 100 and first 90, it gets 100 names and ten
    // files are written.
    for (int i = 0; i < count; ++i) {
        names.push_back(LevelFileName(i));
        if (i < first) continue;
        WriteJsonFile(out / LevelFileName(i), LevelDataToJson(levels[i]));
        proposals += stats[i].proposals;
        std::cout << fmt::format("{}: {} stage{}, {} planks proposed, {} checked in the model, {} restarts\n",
                                 LevelFileName(i), levels[i].stages.size(),
                                 levels[i].stages.size() == 1 ? "" : "s", stats[i].proposals,
                                 stats[i].modelChecks, stats[i].restarts);
    }
    WriteJsonFile(out / DATABASE_FILE, nlohmann::json{{"levels", names}});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << fmt::format("generated {} levels in {:.1f} s on {} threads ({} planks proposed)\n",
                             count - first, seconds, std::max(1, jobs), proposals);
    return 0;
}

// The plank shapes of the content folder a level folder belongs to (<content>/levels beside
// <content>/skins), so a folder is never checked against another folder's shapes.
fs::path ShapesOfContentFolder(const fs::path& levelDir) {
    // The path is made absolute first because a bare relative name such as "levels" has no parent
    // folder to look in.
    const fs::path file =
        fs::absolute(levelDir).lexically_normal().parent_path() / "skins" / "plank_shapes.json";
    if (!fs::exists(file))
        throw std::runtime_error(
            fmt::format("{} has no plank shapes beside it (looked for {}); give --shapes", levelDir.string(),
                        file.string()));
    return file;
}

// Solves every stage of a folder, prints a line per level and, with `write`, stores the findings
// in the level files. Returns 1 when a level is invalid and 0 otherwise, whether or not it writes.
int Check(const fs::path& dir, fs::path shapesFile, bool write, int jobs, long proofBudget) {
    if (shapesFile.empty()) shapesFile = ShapesOfContentFolder(dir);
    const PlankShapeDatabase shapes = LoadPlankShapes(shapesFile);
    std::cout << "plank shapes: " << shapesFile.string() << '\n';
    // Load through the database so a broken list fails here as it would in the game.
    if (fs::exists(dir / DATABASE_FILE)) LoadLevelDatabase(dir / DATABASE_FILE, &shapes);
    const std::vector<fs::path> files = levelgen::LevelFiles(dir);
    std::vector<LevelData> levels;
    // All levels are loaded before any is solved or rewritten, so a file that fails to load ends
    // the run with the folder unchanged.
    for (const fs::path& file : files) {
        levels.push_back(LoadLevelData(file));
        CheckPlankTypesHaveShapes(levels.back(), shapes, file.string());
    }
    // Every stage on its own: the proofs of a level's stages run side by side, biggest boards first.
    struct Job {
        int level, stage;
    };
    std::vector<Job> jobList;
    std::vector<std::vector<solver::StageCheckResult>> checks(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // The result slots exist before the threads start. Each job then assigns its own element
        // and no vector grows during the run, so no lock is needed.
        checks[i].resize(levels[i].stages.size());
        for (std::size_t s = 0; s < levels[i].stages.size(); ++s)
            jobList.push_back({static_cast<int>(i), static_cast<int>(s)});
    }
    // Plank count stands in for solving time. A big board started last would keep one thread busy
    // while the others had nothing left to do.
    std::stable_sort(jobList.begin(), jobList.end(), [&](const Job& a, const Job& b) {
        return levels[a.level].stages[a.stage].planksData.size() >
               levels[b.level].stages[b.stage].planksData.size();
    });
    const auto started = std::chrono::steady_clock::now();
    auto lastReport = started;
    RunParallel(
        0, static_cast<int>(jobList.size()), jobs,
        [&](int j) {
            const Job job = jobList[j];
            checks[job.level][job.stage] = solver::CheckStage(levels[job.level].stages[job.stage], job.stage,
                                                              shapes, {}, true, proofBudget);
        },
        [&](int finished) {
            const auto now = std::chrono::steady_clock::now();
            if (finished < static_cast<int>(jobList.size()) && now - lastReport < std::chrono::seconds(5))
                return;
            lastReport = now;
            std::cerr << fmt::format("levelgen: {}/{} stages checked in {:.0f} s\n", finished, jobList.size(),
                                     std::chrono::duration<double>(now - started).count());
        });
    int solvable = 0, stages = 0, proven = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Results were stored by stage index, so they are in stage order here whatever order the
        // jobs finished in. The move empties checks[i]; from here on `check` holds the findings.
        const solver::LevelCheckResult check = solver::CombineStageChecks(std::move(checks[i]));
        std::cout << files[i].filename().string() << ": " << Describe(levels[i], check) << '\n';
        solvable += check.Valid();
        stages += static_cast<int>(levels[i].stages.size());
        for (const StageDifficultyData& d : check.difficulty.stages) proven += d.minimumProven;
        // Invalid levels are written back as well, with whatever the check found.
        if (write) {
            solver::FillAuthoringFields(levels[i], check);
            WriteJsonFile(files[i], LevelDataToJson(levels[i]));
        }
    }
    const int invalid = static_cast<int>(files.size()) - solvable;
    // The percentage guards against a folder without stages, where it prints 0.0.
    std::cout << fmt::format("minimums proven for {} of {} stages ({:.1f} %), within {} states a stage\n",
                             proven, stages, stages > 0 ? 100.0 * proven / stages : 0.0, proofBudget);
    std::cout << fmt::format("checked {} levels: {} solvable, {} invalid\n", files.size(), solvable, invalid);
    return invalid > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Makes, checks and charts Pinfall level files."};
    app.require_subcommand(1);
    // Has to be set before the subcommands are added, as they take the setting over from the app
    // when they are created.
    app.fallthrough();    // --shapes may come after the subcommand too
    fs::path shapesFile;  // check: the shapes of DIR's content folder; generate: the checkout's
    app.add_option("--shapes", shapesFile, "Plank shape file")->check(CLI::ExistingFile);
    // hardware_concurrency may return 0 when the number of cores is unknown, hence the lower limit
    // of 1. "generate" and "check" share this variable, which works because exactly one subcommand
    // runs.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    int count = 100;
    unsigned seed = 1;
    fs::path out;
    CLI::App* generate = app.add_subcommand("generate", "Generate level files and their database");
    generate->add_option("--count", count, "Number of levels")->check(CLI::Range(1, 9999));
    generate->add_option("--seed", seed, "Random seed; the same seed gives the same levels");
    generate->add_option("--out", out, "Output folder")->required();
    int first = 0;
    generate
        ->add_option("--first", first, "Regenerate only the levels from this index on; earlier files stay")
        ->check(CLI::NonNegativeNumber);
    generate->add_option("--jobs", jobs, "Worker threads (default: every core)")->check(CLI::Range(1, 256));

    fs::path dir;
    bool dryRun = false;
    CLI::App* check =
        app.add_subcommand("check", "Solve every level of a folder and fill its authoring fields");
    check->add_option("dir", dir, "Folder of level files")->required()->check(CLI::ExistingDirectory);
    check->add_flag("--dry-run", dryRun, "Do not write the authoring fields back");
    check->add_option("--jobs", jobs, "Worker threads (default: every core)")->check(CLI::Range(1, 256));
    long proofBudget = 400000;
    check->add_option("--proof-states", proofBudget, "States the proof of a stage's minimum may search")
        ->check(CLI::Range(1L, 100000000L));

    fs::path reportDir;
    fs::path svg;
    CLI::App* report = app.add_subcommand("report", "Print the difficulty curve of a checked folder");
    report->add_option("dir", reportDir, "Folder of level files")->required()->check(CLI::ExistingDirectory);
    report->add_option("--svg", svg, "Also draw the curve into this SVG file");

    fs::path agreeDir;
    levelgen::AgreeOptions agreeOptions;
    CLI::App* agree = app.add_subcommand(
        "agree", "Build every stage in the game and in the model and compare the moves they accept");
    agree->add_option("dir", agreeDir, "Folder of level files")->required()->check(CLI::ExistingDirectory);
    agree->add_option("--moves", agreeOptions.movesPerStage, "Moves played into each stage")
        ->check(CLI::Range(0, 100));
    agree->add_option("--every", agreeOptions.every, "Check every n-th stage only")
        ->check(CLI::Range(1, 100000));

    // Returns from main by itself on --help or on bad arguments, so the code below sees only
    // options that passed their checks.
    CLI11_PARSE(app, argc, argv);
    try {
        // `first` is capped at `count` so that the number of levels to make cannot turn negative:
        // --count 100 --first 250 generates nothing and only rewrites the database with 100 names.
        if (*generate)
            return Generate(
                std::min(first, count), count, seed, out,
                shapesFile.empty() ? DefaultContentDir() / "skins" / "plank_shapes.json" : shapesFile, jobs);
        if (*report) return levelgen::Report(reportDir, svg, std::cout, shapesFile);
        if (*agree) return levelgen::Agree(agreeDir, shapesFile, agreeOptions, std::cout);
        // One subcommand is required, so with the other three ruled out this is "check". An empty
        // shapesFile is passed on as it is, and Check then looks beside `dir`.
        return Check(dir, shapesFile, !dryRun, jobs, proofBudget);
    } catch (const ContentError& error) {
        std::cerr << error.what() << '\n';
        // Exit code 2 means the run broke off with an error, which keeps it apart from the 1 that
        // Check returns for invalid levels.
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "levelgen: " << error.what() << '\n';
        return 2;
    }
}
