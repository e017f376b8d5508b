#pragma once
// One save file through the save store, as the fuzz target fuzz_save_file and the replay test
// tests/framework/save/SaveFileFuzzTest.cpp run it: the text becomes "<dir>/save.json", a store
// opens it and the caller asks for its records; the store then writes them, and a second store must
// read that file back as a good file holding the same records. The same text is then the only file
// left, the backup, and last the preferences file.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "framework/save/SaveStore.h"

namespace pinfall::fuzz {

struct SaveFileOutcome {
    SaveStore::Source source = SaveStore::Source::Defaults;  // where the first store's records came from
    int warnings = 0;  // logged while the first store opened the file and asked for records
    int errors = 0;
    bool saved = false;        // the first store then wrote its records
    bool reopened = false;     // a second store read that file as a good file, with nothing logged
    bool sameRecords = false;  // and its records equal the first store's
    std::string log;           // the warning and error lines, for messages
    // The same text as the only file, the backup: read or warned about, and written as a good file.
    bool backupClean = false;
    // The same text as the preferences file: read, or moved aside unchanged; a change then sticks.
    bool preferencesClean = false;
};

// Asks the store for its records (Get<T>(key) for each) and returns them as JSON for comparison.
using AskForRecords = std::function<nlohmann::json(SaveStore&)>;

namespace detail {

inline void WriteBytes(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Opens the store on what the folder holds, asks for the records, saves, and opens it again.
inline SaveFileOutcome OpenSaveAndReopen(const std::string& path, const AskForRecords& ask) {
    SaveFileOutcome outcome;
    LogCapture log;
    Engine engine;
    auto boot = [&] {
        GameObject* owner = GameObject::Create("Initializer");
        return owner->AddComponent<SaveStore>(SaveStoreSettings{path, 0, 0});
    };

    SaveStore* store = boot();
    outcome.source = store->source();
    const nlohmann::json first = ask(*store);
    outcome.warnings = log.Count(LogLevel::Warning);
    outcome.errors = log.Count(LogLevel::Error);
    for (const auto& line : log.Lines())
        if (line.level >= LogLevel::Warning) outcome.log += line.text + "\n";
    outcome.saved = store->Save(true);
    GameObject::DestroyImmediate(store->gameObject());

    log.Clear();
    store = boot();
    const nlohmann::json second = ask(*store);
    outcome.reopened = store->source() == SaveStore::Source::File && log.Count(LogLevel::Warning) == 0 &&
                       log.Count(LogLevel::Error) == 0;
    outcome.sameRecords = first == second;
    GameObject::DestroyImmediate(store->gameObject());
    return outcome;
}

// Every way of opening the file ends well: a good file is read, anything else is warned about.
inline bool OpenedCleanly(const SaveFileOutcome& o, SaveStore::Source good) {
    const bool explained = o.source == good || o.warnings > 0;
    return explained && o.errors == 0 && o.saved && o.reopened && o.sameRecords;
}

inline bool PreferencesClean(std::string_view text, const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    const fs::path path = dir / "preferences.json";
    WriteBytes(path, text);
    LogCapture log;
    bool readAsIs = false;
    {
        Preferences prefs(path.string());
        (void)prefs.GetInt("CameraScalerWidth");
        (void)prefs.GetFloat("volume", 1);
        (void)prefs.GetString("language");
        readAsIs = log.Count(LogLevel::Warning) == 0;
        prefs.SetInt("fuzz", 7);
    }
    if (Preferences(path.string()).GetInt("fuzz") != 7) return false;
    if (readAsIs) return true;
    // Not read: the file is kept aside as it was.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.path().filename().string().rfind("preferences.json.corrupt-", 0) != 0) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return kept == text;
    }
    return false;
}

}  // namespace detail

inline SaveFileOutcome RunSaveFile(std::string_view text, const std::filesystem::path& dir,
                                   const AskForRecords& ask) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const std::string path = (dir / "save.json").string();
    detail::WriteBytes(path, text);
    SaveFileOutcome outcome = detail::OpenSaveAndReopen(path, ask);

    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    detail::WriteBytes(path + ".bak", text);
    outcome.backupClean =
        detail::OpenedCleanly(detail::OpenSaveAndReopen(path, ask), SaveStore::Source::Backup);

    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    outcome.preferencesClean = detail::PreferencesClean(text, dir);
    fs::remove_all(dir, ec);
    return outcome;
}

// Every way of opening the file ends well: a good file is read, anything else is warned about; the
// same as the backup and as the preferences file.
inline bool Clean(const SaveFileOutcome& o) {
    return detail::OpenedCleanly(o, SaveStore::Source::File) && o.backupClean && o.preferencesClean;
}

}  // namespace pinfall::fuzz
