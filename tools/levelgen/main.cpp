// levelgen: makes and checks the level files of content/levels.
//
//   levelgen generate --count 100 --seed 7 --out content/levels
//   levelgen check content/levels            (with the shapes of content/skins, or --shapes FILE)
//
// "check" solves every stage in the cautious board model, writes the authoring fields back into each
// level file, prints one line per level and fails when any level has a stage without a safe solution.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "LevelGenerator.h"
#include "game/data/ContentLoader.h"
#include "solver/LevelCheck.h"

namespace fs = std::filesystem;
using namespace pinfall;

namespace {

constexpr const char* DATABASE_FILE = "level_database.json";

// Pads to at least three digits: index 0 becomes level_001.json and index 999 becomes
// level_1000.json. Generate takes both the file names and the database entries from here, which
// keeps them in step.
std::string LevelFileName(int index) {
    return fmt::format("level_{:03}.json", index + 1);
}

// `check` must belong to this same level. `invalidStageIndex` counts from 0 and is used as an
// index only when the check is not valid; the move total is shown only for a solvable level.
std::string Describe(const LevelData& level, const solver::LevelCheckResult& check) {
    int planks = 0;
    int moves = 0;
    for (const StageData& stage : level.stages) planks += static_cast<int>(stage.planksData.size());
    for (const solver::SolveResult& result : check.stages) moves += static_cast<int>(result.moves.size());
    std::string line = fmt::format("{} stage{}, {} plank{}, {} holes ({} used)", level.stages.size(),
                                   level.stages.size() == 1 ? "" : "s", planks, planks == 1 ? "" : "s",
                                   check.presentHolesCount, check.requiredHolesCount);
    if (check.Valid()) return line + fmt::format(", solved in {} moves", moves);
    return line + fmt::format(", INVALID stage {}: {}", check.invalidStageIndex,
                              check.stages[check.invalidStageIndex].reason);
}

// Builds the levels in memory and writes them only after all threads have ended without an error,
// so a run that fails while generating leaves the level files and the database in `out` as they
// were. `first` must not be above `count`; main caps it.
int Generate(int first, int count, unsigned seed, const fs::path& out, const fs::path& shapesFile, int jobs) {
    const PlankShapeDatabase shapes = LoadPlankShapes(shapesFile);
    fs::create_directories(out);
    const auto started = std::chrono::steady_clock::now();
    // Sized before the threads start and not resized while they run. Each worker writes only to
    // the slots of the indices it drew, so these vectors need no lock.
    std::vector<LevelData> levels(static_cast<std::size_t>(count));
    std::vector<levelgen::GeneratorStats> stats(static_cast<std::size_t>(count));
    std::atomic<int> next{first};
    std::mutex failureMutex;
    std::string failure;
    auto worker = [&] {
        // `next++` hands each index to one thread. A level depends only on its index and the seed,
        // so the number of threads does not change the result.
        for (int i = next++; i < count; i = next++) {
            try {
                levels[i] = levelgen::GenerateLevel(i, seed, shapes, stats[i]);
            } catch (const std::exception& error) {
                // An exception leaving a thread would end the process, so its text is kept
                // instead. The remaining levels still run, and when several fail the last text
                // stored is the one reported.
                std::lock_guard lock(failureMutex);
                failure = error.what();
            }
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < std::max(1, jobs); ++j) threads.emplace_back(worker);
    for (std::thread& thread : threads) thread.join();
    if (!failure.empty()) {
        std::cerr << "levelgen: " << failure << '\n';
        return 1;
    }

    nlohmann::json names = nlohmann::json::array();
    int attempts = 0;
    for (int i = 0; i < count; ++i) {
        // These levels were not built and their slots are still empty, so writing them would
        // replace the earlier files. Their names must still be listed: with `first` 90 and `count`
        // 100, ten files are written but the database names all 100.
        if (i < first) {
            names.push_back(LevelFileName(i));
            continue;
        }
        WriteJsonFile(out / LevelFileName(i), LevelDataToJson(levels[i]));
        names.push_back(LevelFileName(i));
        attempts += stats[i].attempts;
        std::cout << fmt::format("{}: {} stage{}, {} boards tried ({} unsolvable or short, {} too easy)\n",
                                 LevelFileName(i), levels[i].stages.size(),
                                 levels[i].stages.size() == 1 ? "" : "s", stats[i].attempts,
                                 stats[i].rejectedUnsolvable, stats[i].rejectedTooEasy);
    }
    WriteJsonFile(out / DATABASE_FILE, nlohmann::json{{"levels", names}});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << fmt::format("generated {} levels in {:.1f} s on {} threads ({} boards tried)\n",
                             count - first, seconds, std::max(1, jobs), attempts);
    return 0;
}

// The plank shapes of the content folder a level folder belongs to (<content>/levels beside
// <content>/skins), so a folder is never checked against another folder's shapes.
fs::path ShapesOfContentFolder(const fs::path& levelDir) {
    // Made absolute first because a bare `levels` has no parent path of its own.
    // /game/content/levels leads to /game/content/skins/plank_shapes.json.
    const fs::path file =
        fs::absolute(levelDir).lexically_normal().parent_path() / "skins" / "plank_shapes.json";
    if (!fs::exists(file))
        throw std::runtime_error(
            fmt::format("{} has no plank shapes beside it (looked for {}); give --shapes", levelDir.string(),
                        file.string()));
    return file;
}

// Returns 1 when at least one level is invalid, while exceptions go to main and end with 2. A
// folder without levels counts as a success.
int Check(const fs::path& dir, fs::path shapesFile, bool write) {
    if (shapesFile.empty()) shapesFile = ShapesOfContentFolder(dir);
    const PlankShapeDatabase shapes = LoadPlankShapes(shapesFile);
    std::cout << "plank shapes: " << shapesFile.string() << '\n';
    std::vector<fs::path> files;
    if (fs::exists(dir / DATABASE_FILE)) {
        // Load through the database so a broken list fails here as it would in the game.
        const LevelDatabase database = LoadLevelDatabase(dir / DATABASE_FILE, &shapes);
        const auto list = nlohmann::json::parse(std::ifstream(dir / DATABASE_FILE));
        for (const auto& name : list.at("levels")) files.push_back(dir / name.get<std::string>());
    } else {
        // Reached only when there is no database, so level_database.json cannot be picked up as a
        // level here.
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
    }
    int solvable = 0;
    int invalid = 0;
    // Each file is finished before the next is loaded. An exception ends the whole run, and with
    // `write` set the files before it have already been rewritten.
    for (const fs::path& file : files) {
        LevelData level = LoadLevelData(file);
        CheckPlankTypesHaveShapes(level, shapes, file.string());
        const solver::LevelCheckResult check = solver::CheckLevel(level, shapes);
        check.Valid() ? ++solvable : ++invalid;
        std::cout << file.filename().string() << ": " << Describe(level, check) << '\n';
        // Invalid levels are written back too, with the fields filled from the check just made.
        if (write) {
            solver::FillAuthoringFields(level, check);
            WriteJsonFile(file, LevelDataToJson(level));
        }
    }
    std::cout << fmt::format("checked {} levels: {} solvable, {} invalid\n", files.size(), solvable, invalid);
    return invalid > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Makes and checks Pinfall level files."};
    app.require_subcommand(1);
    app.fallthrough();    // --shapes may come after the subcommand too
    fs::path shapesFile;  // check: the shapes of DIR's content folder; generate: the checkout's
    app.add_option("--shapes", shapesFile, "Plank shape file")->check(CLI::ExistingFile);

    int count = 100;
    unsigned seed = 1;
    fs::path out;
    // hardware_concurrency may return 0 when the count is unknown, which the inner max lifts to 1.
    // The default stops at 2, so a machine with 8 cores also gets 2 threads unless --jobs says
    // otherwise.
    int jobs = static_cast<int>(std::min(2u, std::max(1u, std::thread::hardware_concurrency())));
    CLI::App* generate = app.add_subcommand("generate", "Generate level files and their database");
    generate->add_option("--count", count, "Number of levels")->check(CLI::Range(1, 9999));
    generate->add_option("--seed", seed, "Random seed; the same seed gives the same levels");
    generate->add_option("--out", out, "Output folder")->required();
    int first = 0;
    generate
        ->add_option("--first", first, "Regenerate only the levels from this index on; earlier files stay")
        ->check(CLI::NonNegativeNumber);
    generate->add_option("--jobs", jobs, "Worker threads")->check(CLI::Range(1, 64));

    fs::path dir;
    bool dryRun = false;
    CLI::App* check =
        app.add_subcommand("check", "Solve every level of a folder and fill its authoring fields");
    check->add_option("dir", dir, "Folder of level files")->required()->check(CLI::ExistingDirectory);
    check->add_flag("--dry-run", dryRun, "Do not write the authoring fields back");

    // Returns from main on bad arguments and on --help, so the code below runs only with parsed
    // values.
    CLI11_PARSE(app, argc, argv);
    try {
        // Exactly one subcommand is required, so anything but generate means check. With --first
        // 150 --count 100 the cap gives 100: no level is built and only the database is rewritten,
        // with 100 names.
        if (*generate)
            return Generate(
                std::min(first, count), count, seed, out,
                shapesFile.empty() ? DefaultContentDir() / "skins" / "plank_shapes.json" : shapesFile, jobs);
        return Check(dir, shapesFile, !dryRun);
    } catch (const ContentError& error) {
        std::cerr << error.what() << '\n';
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "levelgen: " << error.what() << '\n';
        return 2;
    }
}
