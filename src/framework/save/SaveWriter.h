#pragma once
// The save store's writer: turns a save document into JSON text and puts it on disk on a thread of
// its own, so no frame waits for the file system (an fsync takes milliseconds on phone storage).
//
// One write runs at a time, in the order they were handed over; a document handed over while an
// older one still waits replaces it (only the newest state matters). Each write keeps the previous
// good file as the backup, then writes the new text through a temporary file that is synced and
// renamed over the save (WriteFileAtomically), exactly as a write on the main loop would: a process
// killed at any moment leaves the last completed save or the one being written. A text equal to the
// last one written touches no file unless forced.
//
// What the writer has to say (a failed write, the backup it could not keep) waits until the owner's
// thread takes it (TakeNotes), because the log belongs to the main loop.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace pinfall {

// A record as it stood when a save was made: an immutable copy, read by the writer's thread only.
class SaveRecordCopy {
public:
    virtual ~SaveRecordCopy() = default;
    virtual nlohmann::json ToJson() const = 0;
};

// A save as handed to the writer: the records the store was given at start-up and nobody has asked
// for (as read), and a copy of each record. A record that did not change since the save before
// hands the same copy again, so the main loop copies only what changed and turns nothing into
// JSON; the writer does that.
struct SaveDocument {
    int format = 0;
    std::shared_ptr<const nlohmann::json> unasked;                                       // an object
    std::vector<std::pair<std::string, std::shared_ptr<const SaveRecordCopy>>> records;  // by key

    // {"format": ..., "records": {...}}: the records nobody asked for, then the copies.
    nlohmann::json ToJson() const;
};

class SaveWriter {
public:
    // path: the save file; lastGood: what it holds now ("" when none), backupText: what its backup
    // holds.
    SaveWriter(std::string path, std::string lastGood, std::string backupText);
    // Finishes what was handed over, then stops the thread.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Hands a document over to be written; returns at once. The document is only read (the owner
    // may keep it to compare the next save with).
    void Submit(std::shared_ptr<const SaveDocument> document, bool force);
    // The same, only if the writer's lock is free at this moment: false, with nothing handed over,
    // while the writer's thread holds it (the system may have put that thread aside for a while;
    // the main loop then tries again rather than wait).
    bool TrySubmit(std::shared_ptr<const SaveDocument>& document, bool force);
    // Waits until everything handed over so far is on disk (or failed); true when the last write
    // succeeded or had nothing to change.
    bool Wait();
    // Drops what waits and waits for a write under way to end (the save file is about to go).
    void Discard();
    // Whether a document is waiting or being written.
    bool busy() const;
    // Files written so far.
    int writeCount() const { return writeCount_.load(); }
    // The last write failed (the same records are then worth writing again).
    bool failing() const { return failing_.load(); }

    // Lines for the log since the last call, in order.
    std::vector<std::pair<LogLevel, std::string>> TakeNotes();

private:
    void Run();
    // Puts the document in the waiting place (lock held; released on return) and wakes the thread
    // if it sleeps.
    void Hand(std::unique_lock<std::mutex>& lock, std::shared_ptr<const SaveDocument>& document, bool force);
    bool Write(const std::string& text);
    void KeepBackup();
    void Note(LogLevel level, std::string text);

    const std::string path_;
    // Owned by the writer's thread while it runs (and set up before it starts).
    std::string lastGood_;     // what the main file holds
    std::string backupText_;   // what the backup holds
    std::string lastWritten_;  // the last text written
    bool writeFailing_ = false;
    bool backupFailing_ = false;

    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::shared_ptr<const SaveDocument> pending_;
    bool hasPending_ = false;
    bool pendingForce_ = false;
    bool writing_ = false;
    bool stopping_ = false;
    bool idle_ = false;  // the thread waits for work and has not been woken since
    bool lastOk_ = true;
    std::vector<std::pair<LogLevel, std::string>> notes_;
    std::atomic<bool> hasNotes_{false};  // so that a frame with nothing to take takes no lock
    std::atomic<int> writeCount_{0};
    std::atomic<bool> failing_{false};
    std::thread thread_;
};

}  // namespace pinfall
