#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "framework/save/SaveStore.h"

using namespace pinfall;
namespace fs = std::filesystem;

namespace {

// A record with a live value that only reaches its stored field in Flush.
struct Progress {
    int level = 0;
    std::string name = "fresh";
    std::vector<int> stars;
    int liveCoins = 0;  // not stored; Flush copies it
    int storedCoins = 0;
    int flushes = 0;
    // Called by the store before it writes; between writes storedCoins may lag behind liveCoins,
    // for example 40 stored while 55 is live.
    void Flush() {
        storedCoins = liveCoins;
        ++flushes;
    }
};
void to_json(nlohmann::json& j, const Progress& p) {
    j = {{"level", p.level}, {"name", p.name}, {"stars", p.stars}, {"coins", p.storedCoins}};
}
void from_json(const nlohmann::json& j, Progress& p) {
    const Progress d;
    // name is taken before level, so a level of the wrong type throws when name is already filled
    // in; the wrong-shape test needs this order to catch a half-read record.
    p.name = j.value("name", d.name);
    p.level = j.value("level", d.level);
    p.stars = j.value("stars", d.stars);
    p.storedCoins = j.value("coins", d.storedCoins);
    // Without this copy the first Flush after a load would put 0 over the coins just read.
    p.liveCoins = p.storedCoins;
}

// A record without Flush.
struct Flag {
    bool on = false;
};
void to_json(nlohmann::json& j, const Flag& f) {
    j = {{"on", f.on}};
}
void from_json(const nlohmann::json& j, Flag& f) {
    f.on = j.value("on", false);
}

// A comparable record whose JSON is made wherever to_json runs: it notes the thread, and the first
// call waits (up to a second) for the test to say go, so the test can change the live value while
// a save of the old one is being written.
struct Tally {
    int count = 0;
    friend bool operator==(const Tally&, const Tally&) = default;
};
struct TallyJson {
    std::mutex mutex;
    std::condition_variable changed;
    bool go = false;
    std::vector<std::thread::id> threads;
};
TallyJson& TallyCalls() {
    static TallyJson calls;
    return calls;
}
void to_json(nlohmann::json& j, const Tally& t) {
    TallyJson& calls = TallyCalls();
    std::unique_lock<std::mutex> lock(calls.mutex);
    calls.threads.push_back(std::this_thread::get_id());
    calls.changed.wait_for(lock, std::chrono::seconds(1), [&] { return calls.go; });
    j = {{"count", t.count}};
}
void from_json(const nlohmann::json& j, Tally& t) {
    t.count = j.value("count", 0);
}

struct SaveStoreFixture : ::testing::Test {
    Engine engine;
    fs::path dir;
    std::string path;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("pinfall-save-" + std::to_string(::getpid())) / info->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "save.json").string();
    }
    void TearDown() override {
        fs::remove_all(dir);
        std::error_code ec;
        fs::remove(dir.parent_path(), ec);  // the process's folder, once empty
    }

    // A store on its own object, as the module initializer makes it.
    SaveStore* Boot(float interval = 0) {
        GameObject* o = GameObject::Create("Initializer");
        return o->AddComponent<SaveStore>(SaveStoreSettings{path, interval});
    }
    // Destroys the object at once, not at the end of a frame, so Boot can follow on the next line
    // with no old instance in the way.
    void Shutdown(SaveStore* store) { GameObject::DestroyImmediate(store->gameObject()); }

    std::string Read(const std::string& file) {
        std::string text;
        ReadFile(file, text);
        return text;
    }
    // Returns a copy that outlives the parsed document. Empty or broken text makes parse throw,
    // which fails the test; a document without "records" gives null instead.
    nlohmann::json Records(const std::string& file) { return nlohmann::json::parse(Read(file))["records"]; }
    std::vector<fs::path> SetAside() {
        std::vector<fs::path> out;
        // A backup that was moved aside carries the same prefix as the main file, so both count
        // here.
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("save.json.corrupt-", 0) == 0) out.push_back(e.path());
        return out;
    }
    // Saves a record with the given level as the only change.
    void SaveLevel(SaveStore* store, int level) {
        store->Get<Progress>("progress").level = level;
        ASSERT_TRUE(store->Save());
    }
};

TEST_F(SaveStoreFixture, TypedRecordsRoundTripAndOneKeyIsOneObject) {
    SaveStore* store = Boot();
    EXPECT_EQ(SaveStore::Instance(), store);
    EXPECT_EQ(store->source(), SaveStore::Source::Defaults);
    Progress& p = SaveStore::GetSaveObject<Progress>("progress");
    EXPECT_EQ(p.name, "fresh") << "a new record has its field defaults";
    EXPECT_EQ(&SaveStore::GetSaveObject<Progress>("progress"), &p);
    p.level = 7;
    p.name = "板";
    p.stars = {3, 1, 2};
    SaveStore::GetSaveObject<Flag>("TUTORIAL:FirstLevel").on = true;
    ASSERT_TRUE(store->Save());
    Shutdown(store);
    EXPECT_EQ(SaveStore::Instance(), nullptr) << "the static goes with its owner";

    store = Boot();
    EXPECT_EQ(store->source(), SaveStore::Source::File);
    Progress& q = SaveStore::GetSaveObject<Progress>("progress");
    EXPECT_EQ(q.level, 7);
    EXPECT_EQ(q.name, "板");
    EXPECT_EQ(q.stars, (std::vector<int>{3, 1, 2}));
    EXPECT_TRUE(SaveStore::GetSaveObject<Flag>("TUTORIAL:FirstLevel").on);
}

TEST_F(SaveStoreFixture, FlushRunsBeforeEveryWrite) {
    SaveStore* store = Boot();
    Progress& p = store->Get<Progress>("progress");
    p.liveCoins = 40;
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(Records(path)["progress"]["coins"], 40);
    p.liveCoins = 55;
    SaveStore::MarkAsSaveIsRequired();
    engine.Frame(1.0f);
    store->WaitForWrites();
    EXPECT_EQ(Records(path)["progress"]["coins"], 55);
    EXPECT_EQ(p.flushes, 2);
}

TEST_F(SaveStoreFixture, RecordsNobodyAsksForThisRunAreWrittenBackUnchanged) {
    SaveStore* store = Boot();
    store->Get<Progress>("progress").level = 4;
    store->Get<Flag>("powerUp_Timer").on = true;
    ASSERT_TRUE(store->Save());
    Shutdown(store);

    store = Boot();
    store->Get<Progress>("progress").level = 5;  // "powerUp_Timer" is not asked for
    ASSERT_TRUE(store->Save());
    auto records = Records(path);
    EXPECT_EQ(records["progress"]["level"], 5);
    EXPECT_EQ(records["powerUp_Timer"], (nlohmann::json{{"on", true}}));
}

// Saves made in a frame go to the writer thread: the test waits for it before it reads the file.
TEST_F(SaveStoreFixture, SavesWhenAskedPeriodicallyOnFocusLossAndOnQuit) {
    SaveStore* store = Boot(/*interval=*/10);
    Progress& p = store->Get<Progress>("progress");
    Time::setTimeScale(0);  // the period runs on unscaled time: a paused game still saves

    p.level = 1;  // changed in place, nobody asks for a save
    engine.Frame(0.1f);
    store->WaitForWrites();
    EXPECT_FALSE(fs::exists(path));
    for (int i = 0; i < 100; ++i) engine.Frame(0.1f);
    store->WaitForWrites();
    EXPECT_EQ(Records(path)["progress"]["level"], 1);
    EXPECT_EQ(store->writeCount(), 1);

    for (int i = 0; i < 100; ++i) engine.Frame(0.1f);
    store->WaitForWrites();
    EXPECT_EQ(store->writeCount(), 1) << "an unchanged save touches no file";

    p.level = 2;
    SaveStore::MarkAsSaveIsRequired();
    EXPECT_TRUE(store->saveRequired());
    engine.Frame(0.1f);
    EXPECT_FALSE(store->saveRequired());
    store->WaitForWrites();
    EXPECT_EQ(Records(path)["progress"]["level"], 2);

    // Requests right after a write wait for the spacing, then go out together; none is lost.
    p.level = 20;
    SaveStore::MarkAsSaveIsRequired();
    engine.Frame(0.1f);
    p.level = 21;
    SaveStore::MarkAsSaveIsRequired();
    engine.Frame(0.1f);
    store->WaitForWrites();
    EXPECT_EQ(Records(path)["progress"]["level"], 2);
    for (int i = 0; i < 9; ++i) engine.Frame(0.1f);
    store->WaitForWrites();
    EXPECT_EQ(Records(path)["progress"]["level"], 21);
    EXPECT_EQ(store->writeCount(), 3);

    p.level = 3;
    store->OnApplicationFocus(true);
    store->WaitForWrites();
    EXPECT_EQ(Records(path)["progress"]["level"], 21) << "gaining focus is no reason to save";
    store->OnApplicationFocus(false);
    store->WaitForWrites();
    EXPECT_EQ(Records(path)["progress"]["level"], 3);
    p.level = 4;
    store->OnApplicationPause(true);
    store->WaitForWrites();
    EXPECT_EQ(Records(path)["progress"]["level"], 4);
    p.level = 5;
    store->OnApplicationQuit();
    store->WaitForWrites();
    EXPECT_EQ(Records(path)["progress"]["level"], 5);
}

TEST_F(SaveStoreFixture, ACorruptFileIsMovedAsideAndTheGameStartsFromTheBackup) {
    SaveStore* store = Boot();
    SaveLevel(store, 1);
    SaveLevel(store, 2);  // the file holds 2, the backup 1
    Shutdown(store);
    const std::string garbage = "{\"format\": 1, \"records\": {\"progress\": {\"lev";
    ASSERT_TRUE(WriteFileAtomically(path, garbage));

    LogCapture log;
    store = Boot();
    EXPECT_EQ(store->source(), SaveStore::Source::Backup);
    EXPECT_EQ(store->Get<Progress>("progress").level, 1);
    EXPECT_TRUE(log.Contains("does not parse", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("starting from the backup", LogLevel::Warning));
    auto aside = SetAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Read(aside[0].string()), garbage) << "the unreadable file is kept as it was";

    SaveLevel(store, 3);
    EXPECT_EQ(Records(path)["progress"]["level"], 3);
    // The damaged file was moved away, so this save found no main file to keep as a backup, and
    // the copy with level 1 stays in place instead of being replaced by garbage.
    EXPECT_EQ(Records(store->backupPath())["progress"]["level"], 1);
    EXPECT_EQ(Read(aside[0].string()), garbage);
}

TEST_F(SaveStoreFixture, WithFileAndBackupBothBadTheGameStartsFromDefaultsAndOverwritesNeither) {
    ASSERT_TRUE(WriteFileAtomically(path, "not json"));
    // This one parses; it is refused for its format number alone, since 99 is newer than the
    // format 1 used here.
    ASSERT_TRUE(WriteFileAtomically(path + ".bak", "{\"format\": 99, \"records\": {}}"));
    LogCapture log;
    SaveStore* store = Boot();
    EXPECT_EQ(store->source(), SaveStore::Source::Defaults);
    EXPECT_EQ(store->Get<Progress>("progress").name, "fresh");
    // Each file says what is wrong with it, and no line promises a backup that is not there.
    EXPECT_TRUE(log.Contains("save.json does not parse; it is moved aside", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("was written by a newer version of the game (format 99", LogLevel::Warning));
    EXPECT_FALSE(log.Contains("from the backup"));
    EXPECT_TRUE(log.Contains("starting from defaults", LogLevel::Warning));
    SaveLevel(store, 1);
    auto aside = SetAside();
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> texts{Read(aside[0].string()), Read(aside[1].string())};
    // Directory order is unspecified, so the texts are sorted; 'n' comes before '{' in ASCII,
    // which fixes the indexes below.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts[0], "not json");
    EXPECT_EQ(texts[1], "{\"format\": 99, \"records\": {}}");
}

// A crash during a write leaves a truncated temporary file beside the real ones.
TEST_F(SaveStoreFixture, AWriteInterruptedMidwayLosesNothing) {
    struct Case {
        const char* name;
        bool mainGone;  // the crash came between keeping the backup and renaming the new file
        int expectedLevel;
        SaveStore::Source expectedSource;
    };
    const Case cases[] = {
        {"main file intact", false, 2, SaveStore::Source::File},
        {"main file missing", true, 1, SaveStore::Source::Backup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        SaveStore* store = Boot();
        SaveLevel(store, 1);
        SaveLevel(store, 2);
        store->Get<Progress>("progress").level = 3;
        store->Get<Progress>("progress").Flush();
        std::string next =
            nlohmann::json{{"format", 1}, {"records", {{"progress", store->Get<Progress>("progress")}}}}.dump(
                2);
        Shutdown(store);
        std::ofstream(TemporaryPath(path), std::ios::binary) << next.substr(0, next.size() / 2);
        if (c.mainGone) fs::remove(path);

        store = Boot();
        EXPECT_EQ(store->source(), c.expectedSource);
        EXPECT_EQ(store->Get<Progress>("progress").level, c.expectedLevel);
        SaveLevel(store, 4);
        EXPECT_EQ(Records(path)["progress"]["level"], 4);
        EXPECT_FALSE(fs::exists(TemporaryPath(path)));
        Shutdown(store);
    }
}

TEST_F(SaveStoreFixture, ARecordOfTheWrongShapeStartsFromDefaultsAndItsDataIsKeptAside) {
    // "three" is a string where from_json wants an int, so reading "progress" throws, while "flag"
    // is well formed.
    const std::string text = R"({"format": 1, "records": {
        "progress": {"level": "three", "name": "kept"},
        "flag": {"on": true}}})";
    ASSERT_TRUE(WriteFileAtomically(path, text));
    LogCapture log;
    SaveStore* store = Boot();
    Progress& p = store->Get<Progress>("progress");
    EXPECT_EQ(p.level, 0);
    EXPECT_EQ(p.name, "fresh") << "no half-read record";
    EXPECT_TRUE(store->Get<Flag>("flag").on) << "the other records are read as usual";
    EXPECT_TRUE(log.Contains("\"progress\" has the wrong shape", LogLevel::Warning));

    SaveLevel(store, 1);
    auto aside = SetAside();
    // The whole original file is kept, not just the bad record, so the name "kept" can still be
    // recovered after the save above wrote over path.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Read(aside[0].string()), text);
}

TEST_F(SaveStoreFixture, DeletingRemovesFileAndBackupAndNothingIsWrittenAfterwards) {
    SaveStore* store = Boot(/*interval=*/1);
    SaveLevel(store, 1);
    SaveLevel(store, 2);
    ASSERT_TRUE(fs::exists(path) && fs::exists(store->backupPath()));
    ASSERT_TRUE(WriteFileAtomically(TemporaryPath(path), "{\"form"));
    ASSERT_TRUE(WriteFileAtomically(path + ".tmp-1", "{\"form"));  // another process's

    store->DeleteSaveFile();
    EXPECT_TRUE(fs::is_empty(dir));
    store->Get<Progress>("progress").level = 9;
    SaveStore::MarkAsSaveIsRequired();
    for (int i = 0; i < 100; ++i) engine.Frame(0.1f);
    store->OnApplicationQuit();
    Shutdown(store);
    EXPECT_TRUE(fs::is_empty(dir));

    store = Boot();
    EXPECT_EQ(store->source(), SaveStore::Source::Defaults);
    EXPECT_EQ(store->Get<Progress>("progress").level, 0);
}

// The writer thread never leaves a save behind: one handed over is on disk before the store goes,
// and a deleted save file is not brought back by a write still waiting.
TEST_F(SaveStoreFixture, ASaveInFlightIsFinishedAtQuitAndDroppedByADeletion) {
    SaveStore* store = Boot();
    for (int level = 1; level <= 20; ++level) {
        store->Get<Progress>("progress").level = level;
        ASSERT_TRUE(store->SaveInBackground());
    }
    Shutdown(store);
    EXPECT_EQ(Records(path)["progress"]["level"], 20);

    store = Boot();
    EXPECT_EQ(store->Get<Progress>("progress").level, 20);
    store->Get<Progress>("progress").level = 21;
    SaveStore::MarkAsSaveIsRequired();
    engine.Frame(0.1f);  // handed to the writer at the end of the frame
    store->OnApplicationQuit();
    EXPECT_EQ(Records(path)["progress"]["level"], 21);

    for (int level = 30; level < 40; ++level) {
        store->Get<Progress>("progress").level = level;
        ASSERT_TRUE(store->SaveInBackground());
    }
    store->DeleteSaveFile();
    store->WaitForWrites();
    EXPECT_TRUE(fs::is_empty(dir));
    Shutdown(store);
    EXPECT_TRUE(fs::is_empty(dir));
}

// The frame that saves copies the records; the writer turns the copies into JSON. A record that
// did not change is not copied again, and a save of nothing new is not handed over.
TEST_F(SaveStoreFixture, RecordsAreWrittenAsTheyStoodAtTheSaveAndTurnedIntoJsonOffTheMainLoop) {
    SaveStore* store = Boot();
    TallyJson& calls = TallyCalls();
    Tally& tally = store->Get<Tally>("tally");
    tally.count = 1;
    ASSERT_TRUE(store->SaveInBackground());
    tally.count = 2;  // changed while the save of 1 is being written
    {
        std::lock_guard<std::mutex> lock(calls.mutex);
        calls.go = true;
    }
    calls.changed.notify_all();
    ASSERT_TRUE(store->WaitForWrites());
    EXPECT_EQ(Records(path)["tally"]["count"], 1) << "the save holds the record as it was when made";
    {
        std::lock_guard<std::mutex> lock(calls.mutex);
        ASSERT_EQ(calls.threads.size(), 1u);
        EXPECT_NE(calls.threads[0], std::this_thread::get_id()) << "no record is serialised on the main loop";
    }

    tally.count = 1;  // back to what was handed over: no new copy, nothing handed over
    ASSERT_TRUE(store->Save());
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(store->writeCount(), 1);
    EXPECT_EQ(calls.threads.size(), 1u) << "an unchanged record makes no new document";
    tally.count = 3;
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(Records(path)["tally"]["count"], 3);
    EXPECT_EQ(store->writeCount(), 2);
    EXPECT_EQ(calls.threads.size(), 2u);
    Shutdown(store);
}

TEST_F(SaveStoreFixture, MisuseIsLoggedAndNeverCrashes) {
    {
        LogCapture log;
        Progress& p = SaveStore::GetSaveObject<Progress>("progress");  // no store yet
        p.level = 3;
        EXPECT_TRUE(log.Contains("no save store", LogLevel::Error));
    }
    SaveStore* store = Boot();
    store->Get<Progress>("progress").level = 6;
    LogCapture log;
    // The key already holds a Progress, so the returned Flag must be a separate object; writing to
    // it may not reach the record, which still saves level 6.
    Flag& wrongType = store->Get<Flag>("progress");
    wrongType.on = true;
    EXPECT_TRUE(log.Contains("another type", LogLevel::Error));
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(Records(path)["progress"]["level"], 6) << "the real record is untouched";
    SaveStore::RegisterSavePreset("Level 001", "Levels", "Level 1");  // development only
}

}  // namespace

// A file no save of this game could be (too many records, too many bytes) is not read and kept at
// every save: it is moved aside like a broken one, and the backup is used.
TEST_F(SaveStoreFixture, AFilePastTheCapsIsMovedAsideAndTheBackupUsed) {
    auto manyRecords = [] {
        nlohmann::json records = nlohmann::json::object();
        for (std::size_t i = 0; i <= SaveStore::MAX_RECORDS; ++i)
            records["r" + std::to_string(i)] = {{"on", true}};
        return nlohmann::json{{"format", 1}, {"records", records}}.dump();
    };
    auto manyBytes = [] {
        nlohmann::json records = {{"blob", {{"text", std::string(SaveStore::MAX_FILE_BYTES, 'x')}}}};
        return nlohmann::json{{"format", 1}, {"records", records}}.dump();
    };
    const struct {
        const char* name;
        std::function<std::string()> text;
        std::string warning;
    } cases[] = {
        {"records", manyRecords, "holds 4097 records, more than the 4096 a save may hold"},
        {"bytes", manyBytes, "bytes, more than the 8388608 a save may be"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        SaveStore* store = Boot();
        SaveLevel(store, 1);
        SaveLevel(store, 2);  // the backup holds level 1
        Shutdown(store);
        ASSERT_TRUE(WriteFileAtomically(path, c.text()));
        LogCapture log;
        store = Boot();
        EXPECT_EQ(store->source(), SaveStore::Source::Backup);
        EXPECT_EQ(store->Get<Progress>("progress").level, 1);
        EXPECT_TRUE(log.Contains(c.warning, LogLevel::Warning));
        EXPECT_EQ(SetAside().size(), 1u);
        Shutdown(store);
    }
}

// Records nobody asked for are kept as read, unless keeping them would make a file the next start
// refuses.
TEST_F(SaveStoreFixture, UnaskedRecordsAreDroppedBeforeTheSaveWouldPassTheCaps) {
    nlohmann::json records = nlohmann::json::object();
    for (std::size_t i = 0; i < SaveStore::MAX_RECORDS; ++i)
        records["r" + std::to_string(i)] = {{"on", true}};
    ASSERT_TRUE(WriteFileAtomically(path, nlohmann::json{{"format", 1}, {"records", records}}.dump()));
    LogCapture log;
    SaveStore* store = Boot();
    EXPECT_TRUE(store->Get<Flag>("r7").on);
    SaveLevel(store, 3);
    EXPECT_TRUE(log.Contains("records nobody asked for are dropped", LogLevel::Warning));
    EXPECT_EQ(Records(path).size(), 2u) << Records(path).dump().substr(0, 200);
    Shutdown(store);
    log.Clear();
    store = Boot();
    EXPECT_EQ(store->source(), SaveStore::Source::File);
    EXPECT_EQ(store->Get<Progress>("progress").level, 3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    Shutdown(store);
}
