#include "framework/save/SaveStore.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Time.h"
#include "framework/save/SaveFields.h"

namespace pinfall {

namespace fs = std::filesystem;

namespace {
constexpr int kFormat = 1;

bool Exists(const std::string& path) {
    // The error_code overload does not throw; a check that fails counts as no file.
    std::error_code ec;
    return fs::exists(path, ec);
}

// Past these a file is no save of this game (its own stay far below: some hundred records, some
// hundred kilobytes); reading and rewriting it at every save would stall the game.
constexpr std::size_t kMaxRecords = SaveStore::MAX_RECORDS;
constexpr std::uintmax_t kMaxBytes = SaveStore::MAX_FILE_BYTES;

// Reads a candidate file: empty when it was read into text, else what is wrong with it.
std::string ReadCandidate(const std::string& file, std::string& text) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!ec && size > kMaxBytes)
        return fmt::format("is {} bytes, more than the {} a save may be", size, kMaxBytes);
    return ReadFile(file, text) ? std::string() : "cannot be read";
}

std::string Dump(const nlohmann::json& j) {
    // Replace rather than throw on a string that is not valid UTF-8.
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

SaveStore* SaveStore::instance_ = nullptr;

void LogSaveError(const std::string& key, const char* why) {
    Log::Error("[Save]: record \"{}\" will not be saved: {}", key, why);
}

SaveStore::SaveStore(SaveStoreSettings settings) : settings_(std::move(settings)) {
    if (instance_) Log::Warning("[Save]: a second save store replaces the first");
    instance_ = this;
    ++serial_;
    Load();
    // The writer's thread starts with the store, not in the frame of its first save.
    if (!settings_.path.empty() && writesAllowed_)
        writer_ = std::make_unique<SaveWriter>(settings_.path, lastGood_, backupText_);
}

SaveStore::~SaveStore() {
    // A save in flight is finished before the store goes.
    WaitForWrites();
    writer_.reset();
    if (instance_ == this) instance_ = nullptr;
}

std::string SaveStore::Parse(const std::string& text, nlohmann::json& out) const {
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return "does not parse";
    auto format = doc.find("format");
    auto records = doc.find("records");
    if (format != doc.end() && format->is_number_integer() && format->get<std::int64_t>() > kFormat)
        return fmt::format("was written by a newer version of the game (format {}; this one reads {})",
                           format->get<std::int64_t>(), kFormat);
    if (format == doc.end() || !format->is_number_integer() || format->get<std::int64_t>() != kFormat)
        return "has no save format this game reads";
    if (records == doc.end() || !records->is_object()) return "holds no records";
    if (records->size() > kMaxRecords)
        return fmt::format("holds {} records, more than the {} a save may hold", records->size(),
                           kMaxRecords);
    out = std::move(*records);
    return {};
}

void SaveStore::Load() {
    const std::string& path = settings_.path;
    if (path.empty()) return;

    std::string text;
    const bool mainExists = Exists(path);
    if (mainExists) {
        std::string problem = ReadCandidate(path, text);
        if (problem.empty()) problem = Parse(text, raw_);
        if (problem.empty()) {
            // Written with indents the text grows; past half the cap it could pass the whole.
            rawTooLarge_ = text.size() > kMaxBytes / 2;
            source_ = Source::File;
            loadedText_ = text;
            lastGood_ = text;
            std::string bak;
            if (ReadFile(backupPath(), bak)) backupText_ = bak;
            return;
        }
        Log::Warning("[Save]: {} {}; it is moved aside", path, problem);
        if (!MoveAside(path)) {
            Log::Error("[Save]: {} could not be moved aside; nothing will be saved this run", path);
            writesAllowed_ = false;
        }
    }

    std::string bak;
    if (Exists(backupPath())) {
        std::string problem = ReadCandidate(backupPath(), bak);
        if (problem.empty()) problem = Parse(bak, raw_);
        if (problem.empty()) {
            rawTooLarge_ = bak.size() > kMaxBytes / 2;
            source_ = Source::Backup;
            if (mainExists) {
                Log::Warning("[Save]: starting from the backup {}", backupPath());
            } else {
                Log::Warning("[Save]: {} is missing; starting from the backup {}", path, backupPath());
            }
            loadedText_ = bak;
            backupText_ = bak;
            // The main file is gone (moved aside or never renamed); the backup is the good copy.
            lastGood_ = bak;
            return;
        }
        Log::Warning("[Save]: the backup {} {}; it is moved aside", backupPath(), problem);
        if (!MoveAside(backupPath())) {
            Log::Error("[Save]: {} could not be moved aside; nothing will be saved this run", backupPath());
            writesAllowed_ = false;
        }
    }
    raw_ = nlohmann::json::object();
    source_ = Source::Defaults;
    if (mainExists) Log::Warning("[Save]: starting from defaults");
}

std::string SaveStore::AsidePath() const {
    return pinfall::AsidePath(settings_.path);
}

bool SaveStore::MoveAside(const std::string& file) {
    std::string target = AsidePath();
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) return false;
    Log::Warning("[Save]: {} was moved to {}", file, target);
    return true;
}

void SaveStore::CopyAside(const std::string& text) {
    // The text is the whole document, so one copy serves however many records fail to read.
    if (copiedAside_ || settings_.path.empty() || text.empty()) return;
    copiedAside_ = true;
    std::string target = AsidePath();
    if (WriteFileAtomically(target, text)) {
        Log::Warning("[Save]: a copy of the save as read was kept in {}", target);
    } else {
        // Without a copy the defaults would replace the only stored version of that record.
        Log::Error("[Save]: could not keep a copy in {}; nothing will be saved this run", target);
        writesAllowed_ = false;
    }
}

void SaveStore::LoadRecord(save_detail::RecordBase& record, const std::string& key) {
    auto it = raw_.find(key);
    if (it == raw_.end()) return;
    TakeSaveFieldNotes();
    try {
        record.FromJson(*it);
        for (const std::string& note : TakeSaveFieldNotes())
            Log::Warning("[Save]: {}: record \"{}\": {}", settings_.path, key, note);
    } catch (const std::exception& e) {
        TakeSaveFieldNotes();
        Log::Warning("[Save]: {}: record \"{}\" has the wrong shape ({}); it starts from its defaults",
                     settings_.path, key, e.what());
        CopyAside(loadedText_);
    }
    raw_.erase(it);
    unaskedCopy_.reset();
}

nlohmann::json SaveStore::Records() {
    // Every record flushes before the first is serialised, so a flush that changes another record
    // still makes it into this save.
    for (auto& [key, record] : records_) record->Flush();
    nlohmann::json records = raw_;
    for (auto& [key, record] : records_) records[key] = record->ToJson();
    return records;
}

bool SaveStore::Save(bool force) {
    if (!SaveInBackground(force)) return false;
    return WaitForWrites();
}

bool SaveStore::SaveInBackground(bool force) {
    saveRequired_ = false;
    if (deleted_) return false;
    ++saveCount_;
    // Kept as read, records nobody asked for could make a file the next start refuses.
    if (!raw_.empty() && (records_.size() + raw_.size() > kMaxRecords || rawTooLarge_)) {
        Log::Warning(
            "[Save]: {}: {} records nobody asked for are dropped to keep the save within {} records "
            "and {} bytes",
            settings_.path, raw_.size(), kMaxRecords, kMaxBytes);
        raw_ = nlohmann::json::object();
        unaskedCopy_.reset();
        rawTooLarge_ = false;
    }
    const auto start = std::chrono::steady_clock::now();
    struct Timed {
        SaveStore& store;
        std::chrono::steady_clock::time_point start;
        ~Timed() {
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            store.mainLoopSaveSeconds_ += s;
            store.worstMainLoopSaveSeconds_ = std::max(store.worstMainLoopSaveSeconds_, s);
        }
    } timed{*this, start};
    for (auto& [key, record] : records_) record->Flush();
    if (!unaskedCopy_) unaskedCopy_ = std::make_shared<const nlohmann::json>(raw_);
    // The records as they were last handed over (the same copies, in the same order) make no new
    // document: nothing is copied or made.
    bool same = lastSubmitted_ && lastSubmitted_->unasked == unaskedCopy_ &&
                lastSubmitted_->records.size() == records_.size();
    scratchCopies_.clear();
    size_t i = 0;
    for (auto& [key, record] : records_) {
        std::shared_ptr<const SaveRecordCopy> copy = record->Copy();
        if (same) same = lastSubmitted_->records[i].first == key && lastSubmitted_->records[i].second == copy;
        scratchCopies_.push_back(std::move(copy));
        ++i;
    }
    std::shared_ptr<const SaveDocument> document;
    if (same) {
        document = lastSubmitted_;
    } else {
        auto made = std::make_shared<SaveDocument>();
        made->format = kFormat;
        made->unasked = unaskedCopy_;
        made->records.reserve(records_.size());
        i = 0;
        for (auto& [key, record] : records_) made->records.emplace_back(key, std::move(scratchCopies_[i++]));
        document = std::move(made);
    }
    scratchCopies_.clear();
    if (settings_.path.empty()) {
        std::string text = Dump(document->ToJson());
        if (force || text != lastWritten_) lastWritten_ = std::move(text);
        lastSubmitted_ = std::move(document);
        return true;
    }
    if (!writesAllowed_) return false;
    // Records as they were last handed over touch nothing (and do not hold back a requested save).
    if (!force && same && !(writer_ && writer_->failing())) return true;
    lastSubmitted_ = document;
    sinceWrite_ = 0;
    if (!writer_) writer_ = std::make_unique<SaveWriter>(settings_.path, lastGood_, backupText_);
    outbox_ = std::move(document);
    outboxForce_ = outboxForce_ || force;
    HandOver(false);
    return true;
}

void SaveStore::HandOver(bool wait) {
    if (!outbox_ || !writer_) return;
    if (wait) {
        writer_->Submit(std::move(outbox_), outboxForce_);
    } else if (!writer_->TrySubmit(outbox_, outboxForce_)) {
        return;  // the next frame tries again
    }
    outbox_.reset();
    outboxForce_ = false;
}

bool SaveStore::WaitForWrites() {
    HandOver(true);
    const bool ok = !writer_ || writer_->Wait();
    TakeWriterNotes();
    return ok;
}

int SaveStore::writeCount() const {
    return writer_ ? writer_->writeCount() : 0;
}

void SaveStore::TakeWriterNotes() {
    if (!writer_) return;
    for (auto& [level, line] : writer_->TakeNotes()) Log::Write(level, line);
}

void SaveStore::Update() {
    HandOver(false);
    TakeWriterNotes();
    sinceWrite_ += Time::unscaledDeltaTime();
    if (settings_.autoSaveInterval <= 0) return;
    sinceAutoSave_ += Time::unscaledDeltaTime();
    if (sinceAutoSave_ >= settings_.autoSaveInterval) {
        sinceAutoSave_ = 0;
        SaveInBackground();
    }
}

void SaveStore::LateUpdate() {
    if (saveRequired_ && sinceWrite_ >= settings_.minSaveSpacing) SaveInBackground();
}

void SaveStore::OnDestroy() {
    // Changes someone asked to keep are not dropped when the store goes away before its next frame.
    if (saveRequired_) SaveInBackground();
    WaitForWrites();
}

void SaveStore::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) SaveInBackground();
}

void SaveStore::OnApplicationPause(bool paused) {
    if (paused) SaveInBackground();
}

void SaveStore::OnApplicationQuit() {
    // The process may end right after: this save, and any before it still in flight, are on disk
    // when the call returns.
    Save();
}

void SaveStore::DeleteSaveFile() {
    deleted_ = true;
    saveRequired_ = false;
    // A write waiting or under way would bring the file back.
    outbox_.reset();
    outboxForce_ = false;
    if (writer_) writer_->Discard();
    TakeWriterNotes();
    const std::string& path = settings_.path;
    if (path.empty()) return;
    std::error_code ec;
    for (const std::string& f : {path, backupPath()}) fs::remove(f, ec);
    fs::path p(path);
    fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    // Set-aside copies and the temporary files of any process ("save.json.tmp-<pid>").
    const std::string base = p.filename().string();
    for (const std::string& prefix : {base + ".corrupt-", base + ".tmp", base + ".bak.tmp"})
        for (auto& entry : fs::directory_iterator(dir, ec)) {
            std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) fs::remove(entry.path(), ec);
        }
    Log::Info("[Save]: save file deleted");
}

}  // namespace pinfall
