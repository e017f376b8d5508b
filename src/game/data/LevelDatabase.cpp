/*
 * Holds levels either as complete records in memory or as a list of files read on demand. A null
 * `files_` means the former; otherwise `levels_` starts with one default record per file, and the
 * `read` flags tell which slots hold real content. GetLevel fills a single slot and ReadAll fills
 * the remaining ones in parallel, both under the mutex in Files. The random draw goes through
 * GetLevel, so it reads one level at a time until it has to ask about all of them.
 */
#include "game/data/LevelDatabase.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <random>
#include <thread>

#include "game/data/ContentLoader.h"

namespace pinfall {

RandomRange MakeRandomRange(unsigned seed) {
    // Shared, because std::function copies its target: copies of the range continue one sequence
    // instead of each repeating it.
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](int min, int maxExclusive) {
        // The distribution needs min <= max, so an empty range gives min without advancing the
        // engine.
        if (maxExclusive <= min) return min;
        return std::uniform_int_distribution<int>(min, maxExclusive - 1)(*engine);
    };
}

struct LevelDatabase::Files {
    std::vector<std::filesystem::path> paths;
    std::shared_ptr<const PlankShapeDatabase> shapes;
    std::vector<char> read;  // per level: its file has been read into place
    int readCount = 0;
    std::mutex mutex;  // a level may first be asked for on any thread

    LevelData Read(std::size_t i) const {
        LevelData level = LoadLevelData(paths[i]);
        if (shapes) CheckPlankTypesHaveShapes(level, *shapes, paths[i].string());
        return level;
    }
};

LevelDatabase::LevelDatabase() = default;
LevelDatabase::LevelDatabase(std::vector<LevelData> levels) : levels_(std::move(levels)) {}
LevelDatabase::LevelDatabase(std::vector<std::filesystem::path> files,
                             std::shared_ptr<const PlankShapeDatabase> shapes)
    : levels_(files.size()), files_(std::make_unique<Files>()) {
    // The size must be taken before the next line moves the list away.
    files_->read.assign(files.size(), 0);
    files_->paths = std::move(files);
    files_->shapes = std::move(shapes);
}
// Defined here because the unique_ptr needs the complete Files type to destroy it.
LevelDatabase::LevelDatabase(LevelDatabase&&) noexcept = default;
LevelDatabase& LevelDatabase::operator=(LevelDatabase&&) noexcept = default;
LevelDatabase::~LevelDatabase() = default;

const LevelData* LevelDatabase::GetLevel(int index) const {
    if (index < 0 || index >= AmountOfLevels()) return nullptr;
    const auto i = static_cast<std::size_t>(index);
    if (files_) {
        std::lock_guard lock(files_->mutex);
        if (!files_->read[i]) {
            // When Read throws, the flag below stays 0, so the next request tries the file again.
            levels_[i] = files_->Read(i);
            files_->read[i] = 1;
            ++files_->readCount;
        }
    }
    return &levels_[i];
}

void LevelDatabase::ReadAll() const {
    if (!files_) return;
    // Held until the end, so GetLevel on another thread waits; the readers must not lock it
    // themselves.
    std::lock_guard lock(files_->mutex);
    std::vector<std::size_t> unread;
    for (std::size_t i = 0; i < levels_.size(); ++i)
        if (!files_->read[i]) unread.push_back(i);
    if (unread.empty()) return;
    // 500 level files take a while: they are read on several cores, each into its own place, and
    // the first file in list order that fails is the one reported, as when read one after another.
    std::vector<std::exception_ptr> errors(unread.size());
    std::atomic<std::size_t> next{0};
    auto read = [&] {
        // fetch_add hands each k to one reader, so no two threads write the same slot.
        for (std::size_t k; (k = next.fetch_add(1)) < unread.size();) {
            try {
                levels_[unread[k]] = files_->Read(unread[k]);
            } catch (...) {
                // An exception leaving a helper thread would terminate the program, so it is kept
                // for the caller.
                errors[k] = std::current_exception();
            }
        }
    };
    constexpr std::size_t kFilesPerReader = 32;
    // 20 files give one reader and no helper, 40 give at most two, 500 at most eight;
    // hardware_concurrency may return 0, hence the max.
    const std::size_t readers =
        std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), 8,
                               (unread.size() + kFilesPerReader - 1) / kFilesPerReader});
    std::vector<std::thread> helpers;
    for (std::size_t r = 1; r < readers; ++r) helpers.emplace_back(read);
    read();
    for (std::thread& t : helpers) t.join();
    // Flags and count change only after the joins. Good files stay read even when another failed,
    // so a later call retries just the failures.
    for (std::size_t k = 0; k < unread.size(); ++k) {
        if (errors[k]) continue;
        files_->read[unread[k]] = 1;
        ++files_->readCount;
    }
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}

std::vector<LevelData>& LevelDatabase::Levels() {
    ReadAll();
    return levels_;
}

const std::vector<LevelData>& LevelDatabase::Levels() const {
    ReadAll();
    return levels_;
}

int LevelDatabase::LevelsRead() const {
    if (!files_) return AmountOfLevels();
    std::lock_guard lock(files_->mutex);
    return files_->readCount;
}

int LevelDatabase::GetRandomLevelIndex(int displayLevelNumber, int lastPlayedLevelNumber, bool replayingLevel,
                                       const RandomRange& random) const {
    const int count = AmountOfLevels();
    if (displayLevelNumber >= 0 && displayLevelNumber < count) return displayLevelNumber;
    if (replayingLevel) return lastPlayedLevelNumber;
    if (count == 0) return -1;

    const bool lastIsValid = lastPlayedLevelNumber >= 0 && lastPlayedLevelNumber < count;
    // With no level marked for the randomizer and no valid last level the draw could never end; then any
    // level will do. Finding that out reads every level, so it is only asked after many fruitless draws.
    int fruitless = 0;
    // A valid last level ends the draw by itself, so the full check is not needed.
    bool candidatesKnown = lastIsValid;
    while (true) {
        const int drawn = random(0, count);
        if (drawn < 0 || drawn >= count) continue;
        if (drawn == lastPlayedLevelNumber) return drawn;
        if (GetLevel(drawn)->useInRandomizer) return drawn;
        // With 10 levels the 20th unmarked draw leads to the full check.
        if (candidatesKnown || ++fruitless < 2 * count) continue;
        const std::vector<LevelData>& all = Levels();
        if (std::none_of(all.begin(), all.end(),
                         [](const LevelData& level) { return level.useInRandomizer; }))
            return drawn;
        candidatesKnown = true;
    }
}

}  // namespace pinfall
