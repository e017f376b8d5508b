#pragma once
// The save store: the player's progress as typed records fetched by string key, all written together
// into one JSON file.
//
//   auto& level = SaveStore::GetSaveObject<LevelSave>("level");   // defaults when nothing is stored
//
// A record type T is default constructible and has nlohmann-json to_json / from_json (found by ADL).
// A member Flush(), when T has one, runs before every write so the record can copy live state into
// its fields. The store owns every record for its whole life; references stay valid until it is
// destroyed. Records of keys that nobody asks for this run are kept as they were read and written
// back unchanged.
//
// When it writes: at the end of a frame in which someone called MarkAsSaveIsRequired (but no sooner
// than minSaveSpacing after the previous write, so a service that asks every few frames does not
// wear the flash), every autoSaveInterval seconds of unscaled time, when the application loses focus
// or is paused, and on quit. A save whose text equals the last one written touches no file.
//
// How it writes (nothing is ever lost to a crash, nothing is silently overwritten): the main loop
// flushes the records and copies those that changed since the last save (a record type with == is
// compared with its last copy; one without is turned into JSON here and compared as that), and
// the store's writer thread (SaveWriter) turns the copies into JSON text and puts it on disk, so
// the frame that saves neither serialises the game's records nor waits for the disk (nor for the
// writer's lock: while the writer's thread holds it, the save is handed over in a later frame).
// Save() and the quit wait for the writer; requested, periodic, focus-loss and pause saves do not.
//   - the new text goes to "<path>.tmp-<pid>", is flushed to disk and renamed over "<path>";
//   - before that, the previous good file is kept as "<path>.bak" (a second name for the same file,
//     or a copy written the same way where the file system has no hard links);
//   - a "<path>" that does not parse (or comes from a newer version of the game, which the warning
//     says) is moved aside to "<path>.corrupt-<time>" with a warning, and the game starts from the
//     backup, or from defaults when the backup is bad too;
//   - a record whose stored JSON has the wrong shape starts from its defaults, with a warning, and
//     a copy of the file as read is set aside the same way;
//   - a left-over temporary file (a write cut short) is never read;
//   - a file of more than MAX_FILE_BYTES or MAX_RECORDS records is no save of this game: it is
//     moved aside like one that does not parse; records nobody asked for are dropped before a save
//     would pass those caps;
//   - if a bad file cannot be moved aside, this store writes nothing for the rest of the run.
//
// The store is a component of the module initializer's object (created first of all modules); it
// is the static Instance() from construction to destruction.
#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "framework/save/SaveWriter.h"

namespace pinfall {

struct SaveStoreSettings {
    std::string path;             // the save file; empty keeps everything in memory
    float autoSaveInterval = 30;  // seconds of unscaled time between periodic saves; 0 or less: none
    float minSaveSpacing = 1;     // seconds of unscaled time from one write to a requested one
};

namespace save_detail {
class RecordBase {
public:
    virtual ~RecordBase() = default;
    virtual const std::type_info& type() const = 0;
    virtual void* get() = 0;
    virtual void Flush() = 0;
    virtual nlohmann::json ToJson() const = 0;
    // The value as it stands, for the writer: the copy handed over last while the value equals it.
    virtual std::shared_ptr<const SaveRecordCopy> Copy() = 0;
    // Replaces the value with one read from json; throws (and keeps the value) when json has the
    // wrong shape.
    virtual void FromJson(const nlohmann::json& json) = 0;
};

template <typename T>
class RecordCopy final : public SaveRecordCopy {
public:
    explicit RecordCopy(const T& v) : value(v) {}
    const T value;
    nlohmann::json ToJson() const override { return nlohmann::json(value); }
};

// The copy of a record that cannot be compared: its JSON, made on the main loop.
class RecordJsonCopy final : public SaveRecordCopy {
public:
    explicit RecordJsonCopy(nlohmann::json j) : json(std::move(j)) {}
    const nlohmann::json json;
    nlohmann::json ToJson() const override { return json; }
};

template <typename T>
class Record final : public RecordBase {
public:
    T value{};
    const std::type_info& type() const override { return typeid(T); }
    void* get() override { return &value; }
    void Flush() override {
        if constexpr (requires(T & t) { t.Flush(); }) value.Flush();
    }
    nlohmann::json ToJson() const override { return nlohmann::json(value); }
    std::shared_ptr<const SaveRecordCopy> Copy() override {
        if constexpr (std::equality_comparable<T>) {
            if (!copy_ || !(copy_->value == value)) copy_ = std::make_shared<const RecordCopy<T>>(value);
            return copy_;
        } else {
            // Told apart by what it would write.
            nlohmann::json now = ToJson();
            if (!copy_ || copy_->json != now) copy_ = std::make_shared<const RecordJsonCopy>(std::move(now));
            return copy_;
        }
    }

private:
    using Copied = std::conditional_t<std::equality_comparable<T>, RecordCopy<T>, RecordJsonCopy>;
    std::shared_ptr<const Copied> copy_;
    void FromJson(const nlohmann::json& json) override {
        T read{};
        json.get_to(read);
        value = std::move(read);
    }
};
}  // namespace save_detail

class SaveStore : public Component {
public:
    static constexpr std::size_t MAX_RECORDS = 4096;
    static constexpr std::uintmax_t MAX_FILE_BYTES = 8u << 20;

    // Where the records came from at start-up.
    enum class Source { Defaults, File, Backup };

    explicit SaveStore(SaveStoreSettings settings);
    ~SaveStore() override;

    static SaveStore* Instance() { return instance_; }
    // Which store Instance() is: a new number for every store made, so code that keeps a record's
    // reference across frames can tell when to ask again.
    static std::uint64_t InstanceSerial() { return serial_; }

    // The record under key, created with its field defaults when none is stored; the same object
    // every time. Without a store, or when key already holds a record of another type, an error is
    // logged and a record that is never written is returned.
    template <typename T>
    static T& GetSaveObject(const std::string& key) {
        if (!instance_) return Orphan<T>(key, "no save store exists");
        return instance_->Get<T>(key);
    }
    template <typename T>
    T& Get(const std::string& key);

    // Asks for a save at the end of this frame.
    static void MarkAsSaveIsRequired() {
        if (instance_) instance_->saveRequired_ = true;
    }
    bool saveRequired() const { return saveRequired_; }

    // Flushes every record and writes the file, waiting for the writer. Returns true when the file
    // holds the records afterwards (also when nothing had changed).
    bool Save(bool force = false);
    // Flushes every record and hands them to the writer thread; returns at once. False when this
    // store writes nothing.
    bool SaveInBackground(bool force = false);
    // Waits for the writer to put on disk what it was given; the result of the last write.
    bool WaitForWrites();
    // Every record as a save would write it now (the records are flushed first).
    nlohmann::json Records();

    // Calls the host makes.
    void OnApplicationFocus(bool hasFocus);
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();

    // Deletes the save file, its backup, the temporary files and any set-aside copies. This store
    // writes nothing afterwards; a new store (the next boot) starts from defaults.
    void DeleteSaveFile();

    // Development save presets. They do nothing in the game.
    static void RegisterSavePreset(const std::string& name, const std::string& tab, const std::string& id) {
        (void)name;
        (void)tab;
        (void)id;
    }

    const std::string& path() const { return settings_.path; }
    std::string backupPath() const { return settings_.path + ".bak"; }
    Source source() const { return source_; }
    bool writesAllowed() const { return writesAllowed_ && !deleted_; }
    // Files written so far (by the writer thread).
    int writeCount() const;
    // Saves made (the records turned into text), whether or not a file was written.
    int saveCount() const { return saveCount_; }
    // Seconds the calling thread (the main loop) spent in saves handed to the writer, in all and
    // in the dearest one.
    double mainLoopSaveSeconds() const { return mainLoopSaveSeconds_; }
    double worstMainLoopSaveSeconds() const { return worstMainLoopSaveSeconds_; }

protected:
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Load();
    // Reads one candidate file: empty when it holds a save document (records go to out), else what
    // is wrong with it.
    std::string Parse(const std::string& text, nlohmann::json& out) const;
    bool MoveAside(const std::string& file);
    void CopyAside(const std::string& text);
    std::string AsidePath() const;
    void LoadRecord(save_detail::RecordBase& record, const std::string& key);
    // The writer's notes, into the log (on the main loop).
    void TakeWriterNotes();
    // Hands the document in the outbox to the writer: waiting for its lock, or only if it is free.
    void HandOver(bool wait);
    template <typename T>
    static T& Orphan(const std::string& key, const char* why);

    static SaveStore* instance_;
    static inline std::uint64_t serial_ = 0;
    SaveStoreSettings settings_;
    std::map<std::string, std::unique_ptr<save_detail::RecordBase>> records_;
    nlohmann::json raw_ = nlohmann::json::object();      // stored records not asked for yet
    std::string loadedText_;                             // the text the records were read from
    std::string lastGood_;                               // what the main file held at start-up
    std::string backupText_;                             // what the backup held at start-up
    std::string lastWritten_;                            // last saved text of a memory-only store
    std::unique_ptr<SaveWriter> writer_;                 // made with the first save to a file
    std::shared_ptr<const nlohmann::json> unaskedCopy_;  // raw_ as handed over; null once it changed
    std::shared_ptr<const SaveDocument> lastSubmitted_;  // the document last handed to the writer
    std::vector<std::shared_ptr<const SaveRecordCopy>> scratchCopies_;
    // A document made while the writer's lock was held, handed over at the next chance.
    std::shared_ptr<const SaveDocument> outbox_;
    bool outboxForce_ = false;
    Source source_ = Source::Defaults;
    bool saveRequired_ = false;
    bool writesAllowed_ = true;
    bool deleted_ = false;
    bool rawTooLarge_ = false;  // the file read was large: unasked records go at the first save
    bool copiedAside_ = false;
    float sinceAutoSave_ = 0;
    float sinceWrite_ = 1e9f;
    int saveCount_ = 0;
    double mainLoopSaveSeconds_ = 0, worstMainLoopSaveSeconds_ = 0;
};

void LogSaveError(const std::string& key, const char* why);

template <typename T>
T& SaveStore::Orphan(const std::string& key, const char* why) {
    LogSaveError(key, why);
    // Kept for the rest of the process so references stay valid; only reached by a programming error.
    static std::vector<std::unique_ptr<T>> orphans;
    orphans.push_back(std::make_unique<T>());
    return *orphans.back();
}

template <typename T>
T& SaveStore::Get(const std::string& key) {
    auto it = records_.find(key);
    if (it != records_.end()) {
        if (it->second->type() == typeid(T)) return *static_cast<T*>(it->second->get());
        return Orphan<T>(key, "the key already holds a record of another type");
    }
    auto record = std::make_unique<save_detail::Record<T>>();
    LoadRecord(*record, key);
    T& ref = record->value;
    records_.emplace(key, std::move(record));
    return ref;
}

}  // namespace pinfall
