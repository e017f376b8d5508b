#pragma once
// One save file through the save store, as the fuzz target fuzz_save_file and the replay test
// tests/framework/save/SaveFuzzReplayTest.cpp run it: the text becomes "<dir>/save.json", a store
// opens it and the caller asks for its records; the store then writes them, and a second store must
// read that file back as a good file holding the same records.
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Log.h"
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
};

// Asks the store for its records (Get<T>(key) for each) and returns them as JSON for comparison.
using AskForRecords = std::function<nlohmann::json(SaveStore&)>;

inline SaveFileOutcome RunSaveFile(std::string_view text, const std::filesystem::path& dir,
                                   const AskForRecords& ask) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const std::string path = (dir / "save.json").string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }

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

    fs::remove_all(dir, ec);
    return outcome;
}

// Every way of opening the file ends well: a good file is read, anything else is warned about.
inline bool Clean(const SaveFileOutcome& o) {
    const bool explained = o.source == SaveStore::Source::File || o.warnings > 0;
    return explained && o.errors == 0 && o.saved && o.reopened && o.sameRecords;
}

}  // namespace pinfall::fuzz
