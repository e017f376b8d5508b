#pragma once
// One file of the player's data under the running game, as the fuzz target fuzz_save_file and the
// replay test tests/game/SaveFileFuzzTest.cpp run it. The text is put in a fresh data folder three
// ways: as the save file, as the backup with no save beside it, and as the preferences file. Each
// time the whole game boots on the folder (GameBootHarness: the modules read their records — level
// progress, lives, coins, boosters, board skins and the skin store, tutorials — the boot scene logs
// in and the game scene opens the main menu or the first level), plays a moment and saves as it does
// when it quits. Every number it wrote must lie in its field's range (RangeProblems), and a second
// boot on what it wrote must then read a good file with nothing to warn about (so nothing it wrote
// is brought into range again). (Its records may differ from the first boot's: a game left during a level
// costs the life at the next start.)
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "framework/save/SaveStore.h"
#include "framework/services/CurrencyStore.h"
#include "game/GameScene.h"
#include "game/data/ContentLoader.h"
#include "game/data/LevelSave.h"
#include "game/data/PUPrice.h"
#include "game/hints/HintSave.h"
#include "game/lives/LivesSave.h"
#include "game/lives/LivesSystem.h"
#include "game/lives/LocalDateTime.h"
#include "game/powerups/PUSave.h"
#include "game/skins/SkinStoreDatabase.h"
#include "game/tutorial/TutorialBaseSave.h"
#include "support/game/GameBootHarness.h"

namespace pinfall::fuzz {

// One way of using the text.
struct SaveBootOutcome {
    bool booted = false;                                     // the game opened the menu or a level
    SaveStore::Source source = SaveStore::Source::Defaults;  // where the store's records came from
    int warnings = 0;                                        // logged while it booted and played
    int errors = 0;
    bool saved = false;      // it then wrote its records
    bool reopened = false;   // a second boot read that file as a good file, with nothing logged
    std::string outOfRange;  // the numbers it wrote outside their fields' ranges
    std::string log;         // the warning and error lines, for messages
};

struct SaveFileOutcome {
    SaveBootOutcome asSave, asBackup, asPreferences;
    // As the preferences file it was read, or moved aside unchanged; a change then sticks.
    bool preferencesKept = false;
};

// The numbers of a written save's records that lie outside their fields' ranges, one a line. Only
// the records the game reads are checked: one nobody asks for ("powerUp_Hammer") is kept as it was.
inline std::string RangeProblems(const nlohmann::json& records, const std::vector<std::string>& products) {
    auto known = [&](const std::string& key) {
        for (PUType t : {PUType::DestroyPlank, PUType::AddExtraHole, PUType::RemoveScrew, PUType::Timer})
            if (key == PUSaveKey(t)) return true;
        for (int id = 1; id <= 5; ++id)
            if (key == TutorialSaveKey(static_cast<TutorialID>(id))) return true;
        for (const std::string& product : products)
            if (key == SkinStoreProductData::SaveKey(product)) return true;
        return key == "Currency:Coins" || key == LIVES_SAVE_KEY || key == LEVEL_SAVE_KEY ||
               key == HINT_SAVE_KEY;
    };
    std::string problems;
    auto check = [&](const std::string& key, const char* field, const nlohmann::json& value, long long low,
                     long long high) {
        if (!value.is_number_integer() || value.get<long long>() < low || value.get<long long>() > high)
            problems += key + "/" + field + " = " + value.dump() + "\n";
    };
    if (!records.is_object()) return "no records\n";
    for (const auto& item : records.items()) {
        const std::string key = item.key();
        const nlohmann::json& record = item.value();
        if (!record.is_object() || !known(key)) continue;
        auto field = [&](const char* name, long long low, long long high) {
            if (record.contains(name)) check(key, name, record[name], low, high);
        };
        if (key == "Currency:Coins") field("amount", 0, MAX_SAVED_AMOUNT);
        if (key.rfind("powerUp_", 0) == 0) field("Amount", -1, MAX_BOOSTER_AMOUNT);
        if (key.rfind(SKIN_PRODUCT_SAVE_PREFIX, 0) == 0)
            field("rewardedVideoWatchedAmount", 0, MAX_SKIN_VIDEOS);
        if (key.rfind("TUTORIAL:", 0) == 0) field("progress", 0, TutorialBaseSave::MAX_TUTORIAL_PROGRESS);
        if (key == "Lives") field("LivesCount", -1, MAX_SAVED_LIVES);
        if (key == LEVEL_SAVE_KEY) {
            field("MaxReachedLevelIndex", 0, MAX_SAVED_LEVEL_INDEX);
            field("DisplayLevelIndex", 0, MAX_SAVED_LEVEL_INDEX);
            field("RealLevelIndex", -1, MAX_SAVED_LEVEL_INDEX);
            field("LastPlayerLevelIndex", -1, MAX_SAVED_LEVEL_INDEX);
        }
        if (key == HINT_SAVE_KEY) {
            field("paidCredits", 0, MAX_HINT_CREDITS);
            if (record.contains("usedByLevel")) {
                const nlohmann::json& used = record["usedByLevel"];
                if (!used.is_object() || used.size() > MAX_HINT_LEVELS)
                    problems += key + "/usedByLevel too many\n";
                if (used.is_object())
                    for (const auto& [level, count] : used.items())
                        check(key, "usedByLevel", count, 0, MAX_HINTS_PER_LEVEL);
            }
        }
    }
    return problems;
}

namespace detail {

inline void WriteBytes(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The shipped content, read once per process.
inline std::shared_ptr<const GameContent> SharedContent();
// The skin store's product ids.
inline std::vector<std::string> ShippedProducts() {
    std::vector<std::string> ids;
    for (const auto& product : SharedContent()->store->products) ids.push_back(product.uniqueId);
    return ids;
}

inline std::shared_ptr<const GameContent> SharedContent() {
    static const auto content = std::make_shared<const GameContent>(LoadGameContent(DefaultContentDir()));
    return content;
}

// Boots the game on the folder, plays a moment and saves; false when it did not boot.
inline bool BootPlayAndSave(const std::filesystem::path& dir, bool returningPlayer,
                            SaveBootOutcome* outcome) {
    GameBootOptions options;
    options.dataDir = dir;
    options.returningPlayer = returningPlayer;
    options.content = SharedContent();
    GameBootHarness game(options);
    // The lives count on a clock of their own (until the game goes): every boot sees the same moment.
    LivesSystem::SetClock([] { return LocalDateTime::FromDate(2024, 3, 10, 12); });
    if (!game.Boot()) return false;
    game.Step(0.5f);
    SaveStore* store = SaveStore::Instance();
    if (!store) return false;
    if (outcome) {
        outcome->booted = true;
        outcome->source = store->source();
    }
    return store->Save(true);
}

inline SaveBootOutcome BootTwice(const std::filesystem::path& dir, bool returningPlayer) {
    SaveBootOutcome outcome;
    {
        LogCapture log;
        outcome.saved = BootPlayAndSave(dir, returningPlayer, &outcome);
        outcome.warnings = log.Count(LogLevel::Warning);
        outcome.errors = log.Count(LogLevel::Error);
        for (const auto& line : log.Lines())
            if (line.level >= LogLevel::Warning) outcome.log += line.text + "\n";
    }
    if (!outcome.saved) return outcome;
    const auto written = nlohmann::json::parse(ReadBytes(dir / "save.json"), nullptr, false);
    outcome.outOfRange = written.is_object() && written.contains("records")
                             ? RangeProblems(written["records"], ShippedProducts())
                             : "the written save does not parse\n";
    LogCapture log;
    SaveBootOutcome again;
    const bool saved = BootPlayAndSave(dir, returningPlayer, &again);
    outcome.reopened = saved && again.source == SaveStore::Source::File &&
                       log.Count(LogLevel::Warning) == 0 && log.Count(LogLevel::Error) == 0;
    for (const auto& line : log.Lines())
        if (line.level >= LogLevel::Warning) outcome.log += "(second boot) " + line.text + "\n";
    return outcome;
}

inline void FreshFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
}

// The text as the preferences file on its own: read, or moved aside as it was; a change then sticks.
inline bool PreferencesKept(std::string_view text, const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    FreshFolder(dir);
    const fs::path path = dir / "preferences.json";
    WriteBytes(path, text);
    LogCapture log;
    bool readAsIs = false;
    {
        Preferences prefs(path.string());
        readAsIs = log.Count(LogLevel::Warning) == 0;
        prefs.SetInt("fuzz", 7);
    }
    if (Preferences(path.string()).GetInt("fuzz") != 7) return false;
    if (readAsIs) return true;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().filename().string().rfind("preferences.json.corrupt-", 0) == 0)
            return ReadBytes(entry.path()) == text;
    return false;
}

}  // namespace detail

inline SaveFileOutcome RunSaveFile(std::string_view text, const std::filesystem::path& dir) {
    SaveFileOutcome outcome;
    detail::FreshFolder(dir);
    detail::WriteBytes(dir / "save.json", text);
    outcome.asSave = detail::BootTwice(dir, true);

    detail::FreshFolder(dir);
    detail::WriteBytes(dir / "save.json.bak", text);
    outcome.asBackup = detail::BootTwice(dir, false);

    detail::FreshFolder(dir);
    detail::WriteBytes(dir / "preferences.json", text);
    outcome.asPreferences = detail::BootTwice(dir, true);
    outcome.preferencesKept = detail::PreferencesKept(text, dir);

    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return outcome;
}

// The game booted and saved; what it read was a good file from where it was put (`good`), or it
// said what it did instead; and what it wrote reads back cleanly.
inline bool BootedCleanly(const SaveBootOutcome& o, SaveStore::Source good) {
    const bool explained = o.source == good || o.warnings > 0;
    return o.booted && explained && o.errors == 0 && o.saved && o.reopened && o.outOfRange.empty();
}

inline bool Clean(const SaveFileOutcome& o) {
    return BootedCleanly(o.asSave, SaveStore::Source::File) &&
           BootedCleanly(o.asBackup, SaveStore::Source::Backup) &&
           BootedCleanly(o.asPreferences, SaveStore::Source::File) && o.preferencesKept;
}

inline std::string Describe(const SaveBootOutcome& o) {
    return "booted " + std::to_string(o.booted) + ", source " + std::to_string(static_cast<int>(o.source)) +
           ", warnings " + std::to_string(o.warnings) + ", errors " + std::to_string(o.errors) + ", saved " +
           std::to_string(o.saved) + ", reopened " + std::to_string(o.reopened) + "\n" + o.outOfRange + o.log;
}

inline std::string Describe(const SaveFileOutcome& o) {
    return "as the save: " + Describe(o.asSave) + "as the backup: " + Describe(o.asBackup) +
           "as the preferences: " + Describe(o.asPreferences) +
           "preferences kept: " + std::to_string(o.preferencesKept) + "\n";
}

}  // namespace pinfall::fuzz
