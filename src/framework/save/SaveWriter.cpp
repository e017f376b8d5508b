#include "framework/save/SaveWriter.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fmt/format.h>

#include "engine/Preferences.h"

namespace pinfall {

SaveWriter::SaveWriter(std::string path, std::string lastGood, std::string backupText)
    : path_(std::move(path)), lastGood_(std::move(lastGood)), backupText_(std::move(backupText)) {
    // Started now, at boot, rather than in the frame of the first save.
    thread_ = std::thread([this] { Run(); });
}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The thread writes what still waits before it ends.
    if (thread_.joinable()) thread_.join();
}

nlohmann::json SaveDocument::ToJson() const {
    nlohmann::json records = unasked ? *unasked : nlohmann::json::object();
    for (const auto& [key, copy] : this->records) records[key] = copy->ToJson();
    return nlohmann::json{{"format", format}, {"records", std::move(records)}};
}

void SaveWriter::Submit(std::shared_ptr<const SaveDocument> document, bool force) {
    std::unique_lock<std::mutex> lock(mutex_);
    Hand(lock, document, force);
}

bool SaveWriter::TrySubmit(std::shared_ptr<const SaveDocument>& document, bool force) {
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return false;
    Hand(lock, document, force);
    return true;
}

void SaveWriter::Hand(std::unique_lock<std::mutex>& lock, std::shared_ptr<const SaveDocument>& document,
                      bool force) {
    std::shared_ptr<const SaveDocument> replaced = std::exchange(pending_, std::move(document));
    pendingForce_ = pendingForce_ || force;
    hasPending_ = true;
    // Woken once: signalling a thread that was woken and has not run yet can make the signaller
    // wait for it (the condition variable's bookkeeping), which a busy system may take a while to
    // give it.
    const bool wake = idle_;
    idle_ = false;
    lock.unlock();
    if (wake) wake_.notify_one();
}

bool SaveWriter::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return !hasPending_ && !writing_; });
    return lastOk_;
}

void SaveWriter::Discard() {
    std::unique_lock<std::mutex> lock(mutex_);
    hasPending_ = false;
    pending_.reset();
    pendingForce_ = false;
    done_.wait(lock, [this] { return !writing_; });
}

bool SaveWriter::busy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return hasPending_ || writing_;
}

std::vector<std::pair<LogLevel, std::string>> SaveWriter::TakeNotes() {
    if (!hasNotes_.load(std::memory_order_acquire)) return {};
    std::lock_guard<std::mutex> lock(mutex_);
    hasNotes_.store(false, std::memory_order_relaxed);
    return std::exchange(notes_, {});
}

void SaveWriter::Note(LogLevel level, std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    notes_.emplace_back(level, std::move(text));
    hasNotes_.store(true, std::memory_order_release);
}

void SaveWriter::Run() {
#ifdef __linux__
    // A batch thread never preempts the thread that wakes it: handing a save over does not give
    // the writer the main loop's core in the middle of a frame (on a busy device it could keep it
    // for milliseconds). It still gets its fair share of time, so writes are not held back.
    sched_param batch{};
    batch.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
#endif
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        while (!hasPending_ && !stopping_) {
            idle_ = true;
            wake_.wait(lock);
        }
        idle_ = false;
        if (!hasPending_) return;  // stopping, nothing left
        std::shared_ptr<const SaveDocument> document = std::move(pending_);
        pending_.reset();
        const bool force = pendingForce_;
        hasPending_ = pendingForce_ = false;
        writing_ = true;
        lock.unlock();
        // Replace rather than throw on a string that is not valid UTF-8.
        const std::string text =
            document->ToJson().dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
        document.reset();
        const bool ok = (!force && text == lastWritten_) || Write(text);
        failing_ = !ok;
        lock.lock();
        writing_ = false;
        lastOk_ = ok;
        done_.notify_all();
    }
}

bool SaveWriter::Write(const std::string& text) {
    KeepBackup();
    if (!WriteFileAtomically(path_, text)) {
        if (!writeFailing_)
            Note(LogLevel::Warning,
                 fmt::format("[Save]: could not write {}: {}", path_, std::strerror(errno)));
        writeFailing_ = true;
        return false;
    }
    if (writeFailing_) Note(LogLevel::Info, fmt::format("[Save]: {} is written again", path_));
    writeFailing_ = false;
    lastGood_ = text;
    lastWritten_ = text;
    ++writeCount_;
    return true;
}

void SaveWriter::KeepBackup() {
    // The main file holds lastGood_ (when it exists); keep it before it is replaced.
    if (lastGood_.empty() || lastGood_ == backupText_) return;
    const std::string bak = path_ + ".bak";
    const std::string linkTmp = TemporaryPath(bak);
    // A hard link keeps the old file under the backup name without copying it; the rename that
    // follows only moves the main name to the new file.
    ::unlink(linkTmp.c_str());
    if (::link(path_.c_str(), linkTmp.c_str()) == 0) {
        if (std::rename(linkTmp.c_str(), bak.c_str()) == 0) {
            backupText_ = lastGood_;
            return;
        }
        ::unlink(linkTmp.c_str());
    }
    if (WriteFileAtomically(bak, lastGood_)) {
        backupText_ = lastGood_;
        backupFailing_ = false;
    } else {
        // Once per run of failures: a read-only folder would otherwise warn at every save.
        if (!backupFailing_)
            Note(LogLevel::Warning, fmt::format("[Save]: could not write the backup {}", bak));
        backupFailing_ = true;
    }
}

}  // namespace pinfall
