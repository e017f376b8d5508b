/*
 * Writes a run of the game to a file and plays it back. SessionRecorder listens to input, seeds,
 * host actions, hint results and the lives clock, and puts each down as a line of JSON between a
 * header and an end line. SessionReplay loads and checks the whole file first, then feeds the same
 * events, clock readings and frame steps to an engine. Both count frames alike, an event belonging
 * before or inside the frame whose number it carries. A recorder is built, opened and attached
 * before its frames and finished after them; a replay is loaded, attached, stepped and finished.
 */
#include "app/SessionRecording.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <fmt/format.h>

#include "app/HostActions.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/GameStateHash.h"
#include "game/hints/HintController.h"
#include "game/lives/LivesSystem.h"
#include "game/lives/LocalDateTime.h"

namespace pinfall {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Written into the header and compared by Load, which refuses a file with another name here.
constexpr const char* kFormat = "pinfall-session";
constexpr int kVersion = 2;       // one JSON value a line, written as the run goes
constexpr int kWholeVersion = 1;  // one document written at the end; still read
// Ranges of the recorded numbers.
constexpr double kMaxFrames = 10'000'000;  // some 46 hours at 60 frames a second
constexpr double kMaxFrameStep = 0.1;      // seconds; the host never steps further (DesktopHost)
constexpr double kMaxCoordinate = 1e6;     // pixels of a pointer position
constexpr double kMaxOffsetTicks = 18.0 * 3600 * 10'000'000;  // a time zone: 18 hours
constexpr long long kStepsPerLine = 60;
// The files of the data folder a run starts from.
constexpr const char* kStartFiles[] = {"save.json", "save.json.bak", "preferences.json"};

// Nothing when the file cannot be opened; an empty file gives an empty text, so the two can be
// told apart.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game options of the command line; the bot's are kept to say what made the recording.
Json OptionsJson(const HostOptions& o) {
    // The keys have to match the table in CheckOptions, which refuses unknown ones, so a key added
    // here needs an entry there or new recordings will not load. The two level numbers are joined
    // into one text, as in "1-3".
    return {{"package", o.package},   {"platform", o.platform},
            {"login", o.login},       {"ads", o.ads},
            {"lang", o.lang},         {"infiniteLevels", o.infiniteLevels},
            {"scene", o.scene},       {"width", o.width},
            {"height", o.height},     {"headless", o.headless},
            {"autoplay", o.autoplay}, {"levels", fmt::format("{}-{}", o.levelsFirst, o.levelsLast)},
            {"chaos", o.chaos},       {"boosters", o.boosters}};
}

// The frame number comes first, and ReadLines knows an event by it: the other lines after the
// header begin with a word. The count and order of the values are those CheckEvent demands and
// Apply reads.
Json InputJson(long long frame, const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::Point:
            return {frame, "point", e.at.x, e.at.y};
        case InputEvent::Kind::Press:
            return {frame, "press"};
        case InputEvent::Kind::Release:
            return {frame, "release"};
        case InputEvent::Kind::Tap:
            return {frame, "tap", e.at.x, e.at.y};
        case InputEvent::Kind::Key:
            return {frame, "key", e.key};
    }
    return {frame, "press"};
}

// The clock used when Attach is given none: the system's UTC time moved into the zone of the lives
// system.
LocalDateTime SystemNow() {
    return LivesSystem::Zone().FromUniversalTicks(SystemUtcTicksNow());
}

}  // namespace

// Hashes names and bytes of the regular files under the folder into 16 hex digits. Names are taken
// relative to the folder and with forward slashes, so the same content gives the same hash
// wherever it is installed. A file that cannot be read counts as empty.
std::string ContentHash(const std::string& contentDir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(contentDir, ec); !ec && it != fs::end(it);
         it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // A directory is listed in no fixed order, and the hash depends on the order, so the paths are
    // sorted first.
    std::sort(files.begin(), files.end());
    std::uint64_t hash = Fnv1a(nullptr, 0);
    for (const fs::path& file : files) {
        const std::string name = fs::relative(file, contentDir, ec).generic_string();
        // Without that zero, a file "a" holding "bc" and a file "ab" holding "c" would feed the
        // same bytes.
        hash = Fnv1a(name.data(), name.size() + 1, hash);  // the terminating zero parts name and bytes
        const std::string bytes = ReadFile(file).value_or("");
        hash = Fnv1a(bytes.data(), bytes.size(), hash);
    }
    return fmt::format("{:016x}", hash);
}

// ---------------------------------------------------------------- recording

SessionRecorder::SessionRecorder(const HostOptions& options) {
    // Reads the start files right here, so the recorder has to be built before the game can save
    // into the data folder; later the files would no longer be what the run started from. A file
    // that is missing is left out of the header, and a replay then does not write it.
    header_ = {{"format", kFormat},
               {"version", kVersion},
               {"contentHash", ContentHash(options.contentDir)},
               {"options", OptionsJson(options)}};
    Json files = Json::object();
    for (const char* name : kStartFiles)
        if (auto text = ReadFile(fs::path(options.dataDir) / name)) files[name] = *text;
    header_["files"] = std::move(files);
}

SessionRecorder::~SessionRecorder() {
    // Without Finish (the run was cut short) the file keeps what was written: a prefix that replays.
    if (file_) std::fclose(file_);
    // Without Attach no observer was set, so there is nothing to take back. After Attach the
    // observers hold this object and have to go before it does, and the engine must still be alive
    // for that.
    if (!engine_) return;
    engine_->input.SetObserver({});
    Random::SeedObserver() = {};
    SetHostActionObserver({});
    HintController::ResultTakenObserver() = {};
    // The game reads the clock as the engine shuts down after this (the lives record's last flush):
    // it gets the readings' source itself, without the recorder.
    LivesSystem::SetClock(source_);
}

bool SessionRecorder::Open(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no file named";
        return false;
    }
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        error = fmt::format("cannot write {}: it is a folder", path);
        return false;
    }
    // This empties an existing file at once, before anything has been recorded.
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = fmt::format("cannot write {}: {}", path, std::strerror(errno));
        return false;
    }
    // Set on success alone: Finish takes an empty path as a sign that no file was opened.
    path_ = path;
    return true;
}

// From here on, what the observers hear is noted with the current value of frame_. Has to run
// before the first frame, since the header takes the time zone offset set here and BeforeFrame
// reads engine_.
void SessionRecorder::Attach(Engine& engine, std::function<LocalDateTime()> clock) {
    engine_ = &engine;
    source_ = clock ? std::move(clock) : std::function<LocalDateTime()>(SystemNow);
    // One offset, the one in force now, stands for the whole session: a replay uses a fixed zone
    // built from it.
    header_["utcOffsetTicks"] = LivesSystem::Zone().OffsetAtUtc(SystemUtcTicksNow()).ticks;
    engine.input.SetObserver([this](const InputEvent& e) { Line(InputJson(frame_, e)); });
    // Seeds carry a flag saying whether they came from inside a frame. Apply sets those from
    // outside again and leaves the others to the game.
    Random::SeedObserver() = [this](std::uint32_t seed) {
        // The game's own seeds come again on replay by themselves; they are kept to be checked.
        Line({frame_, "seed", seed, engine_->inFrame()});
    };
    SetHostActionObserver([this](const std::string& name, const Json& args) {
        Line({frame_, "action", name, args});
    });
    // When a hint's search is taken up depends on its thread: kept, so a replay takes it then too.
    HintController::ResultTakenObserver() = [this] { Line({frame_, "hintResult"}); };
    InstallClock();
}

void SessionRecorder::InstallClock() {
    // Wraps the real source: the reading is noted and handed on unchanged. The readings carry no
    // frame number, so a replay gives them out purely in the order they were asked for.
    LivesSystem::SetClock([this] {
        LocalDateTime now = source_();
        Line({"clock", now.ticks - lastClock_});  // a difference from the reading before: small
        lastClock_ = now.ticks;
        return now;
    });
}

// Collects the line in memory; WritePending takes it to the file. dump escapes line breaks inside
// texts, so a value stays on one line, which ReadLines counts on. Bytes that are not UTF-8 are
// replaced, where the default handler would throw.
void SessionRecorder::Line(const Json& line) {
    pending_ += line.dump(-1, ' ', false, Json::error_handler_t::replace);
    pending_ += '\n';
}

// Runs once, from the first BeforeFrame or, in a run without frames, from Finish. Waiting until
// then lets the header hold the engine's render setting as it is when the frames begin.
void SessionRecorder::WriteHeader() {
    if (headerWritten_) return;
    headerWritten_ = true;
    header_["render"] = engine_ ? engine_->renderEnabled : false;
    // The header goes first; what was noted before it (seeds of the boot) follows.
    pending_.insert(0, header_.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n");
}

// Flushes after writing, so that what is written survives if the process is killed. After a
// failure nothing more is written and the error is logged once, but the lines are still cleared,
// so memory does not grow for the rest of the run.
void SessionRecorder::WritePending() {
    if (!file_ || pending_.empty()) return;
    if (!failed_ && (std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size() ||
                     std::fflush(file_) != 0)) {
        failed_ = true;
        Log::Error("record: cannot write {}: {}", path_, std::strerror(errno));
    }
    pending_.clear();
}

// Frames of equal length are put down as one line. A run of 130 equal frames gives lines of 60 and
// 60 from AfterFrame and one of 10 from Finish.
void SessionRecorder::FlushSteps() {
    if (stepFrames_ == 0) return;
    Line({"steps", stepDt_, stepFrames_});
    stepFrames_ = 0;
}

// Notes what the coming frame depends on, so it has to be called after the host has set the screen
// size and before the engine runs the frame.
void SessionRecorder::BeforeFrame(float dt) {
    WriteHeader();
    // The lives system puts the system clock back when it shuts down; a new one reads ours again.
    InstallClock();
    // A line is written when the size changes, not for each frame, and it carries the number of
    // the frame about to run, so the replay has the size in place before that frame.
    if (engine_->screenWidth != screenW_ || engine_->screenHeight != screenH_) {
        screenW_ = engine_->screenWidth;
        screenH_ = engine_->screenHeight;
        Line({frame_, "screen", screenW_, screenH_});
    }
    // The run so far has to go out under its old step before stepDt_ is overwritten, or its frames
    // would be replayed with the new length.
    if (stepFrames_ > 0 && dt != stepDt_) FlushSteps();
    stepDt_ = dt;
}

void SessionRecorder::AfterFrame() {
    // Counted up after the frame, so input arriving between two frames already carries the number
    // of the next one. BeforeFrame of the replay applies it ahead of that same frame.
    ++frame_;
    // Steps of the same length are written a second at a time, so a kill loses at most that much.
    if (++stepFrames_ >= kStepsPerLine) FlushSteps();
    WritePending();
}

// The open run of steps goes out before the end line, because the reader compares the frame count
// there with the steps it has read. Returns false when a write failed or when no file was opened.
bool SessionRecorder::Finish(const std::string& stateHash) {
    WriteHeader();
    FlushSteps();
    Line({"end", frame_, stateHash});
    WritePending();
    // Closing can report a write error of its own, so it counts as a failure like the others.
    if (file_ && std::fclose(file_) != 0 && !failed_) {
        failed_ = true;
        Log::Error("record: cannot write {}: {}", path_, std::strerror(errno));
    }
    // Keeps the destructor from closing the file a second time.
    file_ = nullptr;
    return !failed_ && !path_.empty();
}

// ---------------------------------------------------------------- replay

namespace {

// A recording that cannot be played: what is wrong and where.
struct RecordingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A value as shown in an error: short.
std::string Shown(const Json& value) {
    // Longer texts are cut to 57 characters and three dots, 60 in all.
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return text.size() > 60 ? text.substr(0, 57) + "..." : text;
}

// Throws, so the checks below need no return values; Load catches it and turns it into its error
// text. An empty where leaves out the place.
[[noreturn]] void Refuse(const std::string& where, const std::string& what) {
    throw RecordingError(where.empty() ? what : fmt::format("{}: {}", where, what));
}

// A number written as 5.0 is not whole here, even though its value is. The bounds are included and
// compared as doubles, which is exact for whole numbers up to 2^53.
bool IsWhole(const Json& v, double low, double high) {
    return v.is_number_integer() && v.get<double>() >= low && v.get<double>() <= high;
}
bool IsNumber(const Json& v, double low, double high) {
    return v.is_number() && v.get<double>() >= low && v.get<double>() <= high;
}

// The recorded options, each by type and range (the same the command line accepts).
void CheckOptions(const Json& o, const std::string& where) {
    // A header without options arrives here as null and is refused too. A single option may be
    // missing, and Options then keeps the command line's value, but an unknown name is refused.
    if (!o.is_object()) Refuse(where, "expected an object of options, got " + Shown(o));
    // The names are copied: an initializer list's array lives only as long as the call.
    auto oneOf = [](std::initializer_list<const char*> list) {
        return [names = std::vector<std::string>(list.begin(), list.end())](const Json& v) {
            return v.is_string() &&
                   std::find(names.begin(), names.end(), v.get<std::string>()) != names.end();
        };
    };
    // The limit is 256 bytes, not characters.
    auto text = [](const Json& v) { return v.is_string() && v.get<std::string>().size() <= 256; };
    auto flag = [](const Json& v) { return v.is_boolean(); };
    auto size = [](const Json& v) { return IsWhole(v, 64, 8192); };
    auto chance = [](const Json& v) { return IsNumber(v, 0, 1); };
    const std::initializer_list<std::pair<const char*, std::function<bool(const Json&)>>> fields = {
        {"package", text},
        {"platform", oneOf({"android", "desktop"})},
        {"login", oneOf({"ok", "fail-once", "fail"})},
        {"ads", oneOf({"ask", "ask-unpaced", "watch", "skip", "no-fill"})},
        {"lang", oneOf({"", "zh-Hans", "en"})},
        {"infiniteLevels", flag},
        {"scene", text},
        {"width", size},
        {"height", size},
        {"headless", flag},
        {"autoplay", flag},
        {"levels", text},
        {"chaos", chance},
        {"boosters", chance},
    };
    for (const auto& item : o.items()) {
        const std::string key = item.key();
        const Json& value = item.value();
        // The table is a short list searched by name; a pointer to its end means that the name is
        // not in it.
        const auto* field =
            std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return key == f.first; });
        if (field == fields.end()) Refuse(where + "/" + key, "unknown option");
        if (!field->second(value))
            Refuse(where + "/" + key, "option out of its range or of the wrong kind: " + Shown(value));
    }
}

// One event [frame, kind, ...]: its kind known, its values of their kind and inside their range.
void CheckEvent(const Json& e, const std::string& where) {
    // The shape is settled first, because the lines below and the order check in TakeEvent read
    // the first two values without asking. Apply in turn relies on the checks made here for the
    // key and screen values.
    if (!e.is_array() || e.size() < 2 || !IsWhole(e[0], 0, kMaxFrames) || !e[1].is_string())
        Refuse(where, "an event is [frame, kind, ...], got " + Shown(e));
    const std::string kind = e[1].get<std::string>();
    // n counts the whole array, frame and kind included, so a "point" with its two coordinates has
    // 4 values. It has to run before the values are looked at by index.
    auto count = [&](size_t n) {
        if (e.size() != n)
            Refuse(where, fmt::format("a \"{}\" event has {} values, got {}", kind, n, Shown(e)));
    };
    // fits is worked out by the caller; this adds the place and the expected range to the message.
    auto value = [&](size_t i, bool fits, const char* range) {
        if (!fits)
            Refuse(where,
                   fmt::format("\"{}\" event: value {} must be {}, got {}", kind, i, range, Shown(e[i])));
    };
    if (kind == "point" || kind == "tap") {
        count(4);
        for (size_t i : {2u, 3u})
            value(i, IsNumber(e[i], -kMaxCoordinate, kMaxCoordinate), "a number from -1e6 to 1e6");
    } else if (kind == "press" || kind == "release" || kind == "hintResult") {
        count(2);
    } else if (kind == "key") {
        count(3);
        value(2, IsWhole(e[2], 0, INT32_MAX), "a key code from 0 to 2147483647");
    } else if (kind == "screen") {
        count(4);
        for (size_t i : {2u, 3u})
            value(i, IsWhole(e[i], 1, 16384), "a whole number of pixels from 1 to 16384");
    } else if (kind == "seed") {
        count(4);
        value(2, IsWhole(e[2], 0, UINT32_MAX), "a whole number from 0 to 4294967295");
        value(3, e[3].is_boolean(), "true or false");
    } else if (kind == "action") {
        count(4);
        value(2, e[2].is_string(), "the action's name");
        // The same rules as for a live call, so an action with bad arguments is refused on loading
        // and not in the middle of a replay.
        if (std::string problem = HostActionProblem(e[2].get<std::string>(), e[3]); !problem.empty())
            Refuse(where, problem);
    } else {
        Refuse(where, fmt::format("unknown event \"{}\"", kind));
    }
}

// Most fields may be missing and get a default in TakeStart, but one that is present must have the
// right kind and range. The options are the exception and have to be there.
void CheckStart(const Json& h, const std::string& where) {
    if (h.contains("utcOffsetTicks") && !IsWhole(h["utcOffsetTicks"], -kMaxOffsetTicks, kMaxOffsetTicks))
        Refuse(where + "/utcOffsetTicks",
               "a time zone offset within 18 hours, got " + Shown(h["utcOffsetTicks"]));
    if (h.contains("render") && !h["render"].is_boolean())
        Refuse(where + "/render", "expected true or false");
    if (h.contains("seed") && !IsWhole(h["seed"], 0, UINT32_MAX))
        Refuse(where + "/seed",
               "the launch seed is a whole number from 0 to 4294967295, got " + Shown(h["seed"]));
    if (h.contains("contentHash") && !h["contentHash"].is_string())
        Refuse(where + "/contentHash", "expected text");
    CheckOptions(h.contains("options") ? h["options"] : Json(), where + "/options");
    if (h.contains("files")) {
        const Json& files = h["files"];
        if (!files.is_object()) Refuse(where + "/files", "expected an object of file texts");
        for (const auto& item : files.items()) {
            const std::string name = item.key();
            const Json& text = item.value();
            const bool known = std::any_of(std::begin(kStartFiles), std::end(kStartFiles),
                                           [&](const char* n) { return name == n; });
            // The names are limited to kStartFiles, the same list WriteStartFiles goes through, so
            // an entry it would skip is reported here.
            if (!known) Refuse(where + "/files/" + name, "not a file a run starts from");
            if (!text.is_string()) Refuse(where + "/files/" + name, "expected the file's text");
        }
    }
}

}  // namespace

void SessionReplay::TakeStart(const Json& h, const std::string& where) {
    // Checked as a whole first, so the lines below can convert the values without testing them
    // again.
    CheckStart(h, where);
    options_ = h["options"];
    files_ = h.value("files", Json::object());
    render_ = h.value("render", false);
    // A recording without an offset is played in UTC.
    zone_ = std::make_shared<FixedOffsetTimeZone>(
        TimeSpan::FromTicks(h.value("utcOffsetTicks", std::int64_t{0})));
    contentHash_ = h.value("contentHash", "");
    // Recordings made before launches had seeds of their own started from Random's default.
    seed_ = h.contains("seed") ? h["seed"].get<std::uint32_t>() : Random::DEFAULT_SEED;
}

// Unfolds a run into one entry a frame, so BeforeFrame can look a step up by frame number: a step
// of 0.02 with a count of 3 appends 0.02 three times.
void SessionReplay::TakeSteps(const Json& dt, const Json& count, const std::string& where) {
    if (!IsNumber(dt, 0, kMaxFrameStep))
        Refuse(where, fmt::format("a frame step is 0 .. {} s, got {}", kMaxFrameStep, Shown(dt)));
    // The limit shrinks by the frames already read, so many runs together cannot pass the maximum
    // either, and the count is checked before memory is taken for it.
    if (!IsWhole(count, 1, kMaxFrames - static_cast<double>(steps_.size())))
        Refuse(where,
               fmt::format("a run of steps is 1 .. {} frames in all, got {}", kMaxFrames, Shown(count)));
    steps_.insert(steps_.end(), count.get<size_t>(), dt.get<float>());
}

void SessionReplay::TakeEvent(const Json& e, const std::string& where) {
    CheckEvent(e, where);
    // BeforeFrame walks the events with one index and stops at the first that lies ahead, so an
    // event out of order would be applied late. Equal frame numbers are fine and keep their order
    // in the file.
    if (!events_.empty() && e[0].get<long long>() < events_.back()[0].get<long long>())
        Refuse(where, "the events are out of frame order");
    events_.push_back(e);
}

// Adds the differences up again, starting from 0: differences of 1000 and 16 give the readings
// 1000 and 1016. The comparison is made twice, because date ticks are too large for a double to
// hold exactly: the first one keeps the conversion to 64 bits in range, the second is exact.
void SessionReplay::TakeClock(const Json& delta, const std::string& where) {
    const std::int64_t last = clock_.empty() ? 0 : clock_.back();
    // Every reading a date from 0001-01-01 to 9999-12-31.
    if (!IsWhole(delta, -static_cast<double>(last), static_cast<double>(MAX_DATE_TICKS - last)) ||
        delta.get<std::int64_t>() < -last || delta.get<std::int64_t>() > MAX_DATE_TICKS - last)
        Refuse(where, "a clock reading outside the dates 0001 .. 9999: " + Shown(delta));
    clock_.push_back(last + delta.get<std::int64_t>());
}

// Runs last, as it compares the end with the totals read so far. For an end of 600 the step runs
// have to add up to 600 frames.
void SessionReplay::TakeEnd(const Json& frames, const Json& hash, const std::string& where) {
    if (!IsWhole(frames, 0, kMaxFrames)) Refuse(where, "a frame count 0 .. 10000000, got " + Shown(frames));
    if (!hash.is_string()) Refuse(where, "the state hash is text, got " + Shown(hash));
    frames_ = frames.get<long long>();
    if (static_cast<long long>(steps_.size()) != frames_)
        Refuse(where, fmt::format("the frame steps ({}) do not add up to the frame count ({})", steps_.size(),
                                  frames_));
    // An event numbered exactly frames_ is allowed: it came after the last frame ran, and Finish
    // applies it.
    if (!events_.empty() && events_.back()[0].get<long long>() > frames_)
        Refuse(where, "an event comes after the last frame");
    stateHash_ = hash.get<std::string>();
    complete_ = true;
}

// Version 1 keeps its parts in separate lists, which go through the same Take functions as the
// lines of version 2. Steps and events are read before the end is taken, since TakeEnd checks
// against both.
void SessionReplay::ReadWhole(const Json& in) {
    TakeStart(in, "");
    for (const char* key : {"frames", "steps", "events", "clock", "stateHash"})
        if (!in.contains(key)) Refuse("", fmt::format("missing \"{}\"", key));
    if (!in["steps"].is_array() || !in["events"].is_array() || !in["clock"].is_array())
        Refuse("", "steps, events and clock are lists");
    for (size_t i = 0; i < in["steps"].size(); ++i) {
        const Json& run = in["steps"][i];
        const std::string where = fmt::format("/steps/{}", i);
        if (!run.is_array() || run.size() != 2)
            Refuse(where, "a run of steps is [step, frames], got " + Shown(run));
        TakeSteps(run[0], run[1], where);
    }
    for (size_t i = 0; i < in["events"].size(); ++i) TakeEvent(in["events"][i], fmt::format("/events/{}", i));
    for (size_t i = 0; i < in["clock"].size(); ++i) TakeClock(in["clock"][i], fmt::format("/clock/{}", i));
    TakeEnd(in["frames"], in["stateHash"], "/frames");
}

// The first line is the start, and steps, clock readings and events may then follow in any
// mixture, as each kind goes into a list of its own. Line numbers count from 1 for the error
// texts.
void SessionReplay::ReadLines(const std::string& text) {
    size_t at = 0;
    int number = 0;
    bool ended = false;
    while (at < text.size()) {
        ++number;
        const size_t end = text.find('\n', at);
        const std::string_view line(text.data() + at, (end == std::string::npos ? text.size() : end) - at);
        at = end == std::string::npos ? text.size() : end + 1;
        const std::string where = fmt::format("line {}", number);
        // Parsed without exceptions: broken text comes back as a discarded value, which lets the
        // half line at the end be told from damage elsewhere.
        Json item = Json::parse(line, nullptr, false);
        if (item.is_discarded()) {
            // A kill in the middle of a write leaves half a line at the end, and only there.
            if (end == std::string::npos && number > 1) break;
            Refuse(where, "not a JSON value");
        }
        if (ended) Refuse(where, "comes after the end of the recording");
        if (number == 1) {
            TakeStart(item, where);
            continue;
        }
        if (!item.is_array() || item.empty())
            Refuse(where, "expected [frame, kind, ...] or [\"steps\" | \"clock\" | \"end\", ...], got " +
                              Shown(item));
        if (item[0].is_number()) {
            TakeEvent(item, where);
        } else if (item[0] == "steps" && item.size() == 3) {
            TakeSteps(item[1], item[2], where);
        } else if (item[0] == "clock" && item.size() == 2) {
            TakeClock(item[1], where);
        } else if (item[0] == "end" && item.size() == 3) {
            TakeEnd(item[1], item[2], where);
            ended = true;
        } else {
            Refuse(where, "unknown line " + Shown(item));
        }
    }
    // Events are written with their frame, but a run of steps up to 60 frames later, so a cut file
    // can hold events beyond its steps. If it was cut after frame 100 with one line of 60 steps,
    // 60 frames play and events numbered above 60 go.
    if (!complete_) {
        // Cut short: what was written plays; events past the last written step are dropped.
        frames_ = static_cast<long long>(steps_.size());
        while (!events_.empty() && events_.back()[0].get<long long>() > frames_) events_.pop_back();
    }
}

// Returns null with the reason in error, or a replay whose values have all been checked. A file
// that was cut short still loads.
std::unique_ptr<SessionReplay> SessionReplay::Load(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no file named";
        return nullptr;
    }
    auto text = ReadFile(path);
    if (!text) {
        error = fmt::format("cannot read {}", path);
        return nullptr;
    }
    auto replay = std::make_unique<SessionReplay>();
    replay->path_ = path;
    try {
        // A recording written as it goes is one JSON value a line, the first the start; one written
        // at the end (version 1) is a single JSON document.
        const std::string_view first(text->data(), std::min(text->size(), text->find('\n')));
        Json head = Json::parse(first, nullptr, false);
        // A version 1 document may also fit on one line and then parses here, but its version
        // keeps it out of the line-by-line reader.
        const bool lines = !head.is_discarded() && head.is_object() && head.value("format", "") == kFormat &&
                           head.contains("version") && head["version"] == kVersion;
        Json whole;
        if (!lines) {
            whole = Json::parse(*text, nullptr, false);
            if (whole.is_discarded()) {
                error = fmt::format("{} is not a readable recording: {}", path,
                                    head.is_discarded() ? "it is not JSON" : "it ends in the middle");
                return nullptr;
            }
            // For the single document the checks below look at the whole of it, as its first line
            // alone need not be complete JSON.
            head = whole;
        }
        if (!head.is_object() || !head.contains("format") || head["format"] != kFormat) {
            error = fmt::format("{} is not a recorded session", path);
            return nullptr;
        }
        if (!head.contains("version") || (head["version"] != kVersion && head["version"] != kWholeVersion)) {
            error = fmt::format("{} is a recording of format version {}, this build reads {} and {}", path,
                                Shown(head.value("version", Json())), kWholeVersion, kVersion);
            return nullptr;
        }
        if (lines) {
            replay->ReadLines(*text);
        } else {
            replay->ReadWhole(whole);
        }
    } catch (const std::exception& e) {
        error = fmt::format("{} is not a readable recording: {}", path, e.what());
        return nullptr;
    }
    return replay;
}

// Starts from the command line and overrides what decides how the game runs. Options the recording
// does not hold, such as the content folder, stay as given. The bot is off because its taps and
// actions are in the recording, and the frame and time limits are lifted because the recording
// sets the length.
HostOptions SessionReplay::Options(const HostOptions& commandLine, const std::string& dataDir) const {
    HostOptions o = commandLine;
    o.dataDir = dataDir;
    o.headless = true;
    o.autoplay = false;
    o.taps.clear();  // the recording holds their input events
    o.frames = 0;
    o.seconds = 0;
    // Each value falls back to the command line's when the recording does not have it.
    o.package = options_.value("package", o.package);
    o.platform = options_.value("platform", o.platform);
    o.login = options_.value("login", o.login);
    o.ads = options_.value("ads", o.ads);
    o.lang = options_.value("lang", o.lang);
    o.infiniteLevels = options_.value("infiniteLevels", o.infiniteLevels);
    o.scene = options_.value("scene", o.scene);
    o.width = options_.value("width", o.width);
    o.height = options_.value("height", o.height);
    return o;
}

// A file the recording lacks is skipped, not deleted, so the folder should start out without these
// files, or the run begins from a save the recording did not have.
bool SessionReplay::WriteStartFiles(const std::string& dataDir, std::string& error) const {
    for (const char* name : kStartFiles) {
        if (!files_.contains(name)) continue;
        if (!files_[name].is_string()) {
            error = fmt::format("the recorded {} is not text", name);
            return false;
        }
        std::ofstream out(fs::path(dataDir) / name, std::ios::binary | std::ios::trunc);
        out << files_[name].get<std::string>();
        // Closed before the test, so that an error in writing out the last buffered bytes is seen
        // as well.
        out.close();
        if (!out) {
            error = fmt::format("cannot write {} into {}", name, dataDir);
            return false;
        }
    }
    return true;
}

// Has to come before the first frame: Apply feeds its events through engine_. The engine has to
// stay alive as long as events are being applied.
void SessionReplay::Attach(Engine& engine) {
    engine_ = &engine;
    LivesSystem::SetTimeZone(zone_);
    LivesSystem::SetClock([this] { return NextClockReading(); });
    // Each "hintResult" event adds one pass and each true answer uses one up, so a search finished
    // early waits for the frame at which its result was taken in the recording.
    HintController::ResultGate() = [this] {
        if (hintResults_ == 0) return false;
        --hintResults_;
        return true;
    };
}

SessionReplay::~SessionReplay() {
    // The gate and the clock hold this object, so they are taken out before it goes. Without
    // Attach there is nothing to undo.
    if (!engine_) return;
    HintController::ResultGate() = {};
    LivesSystem::SetClock({});
}

// Hands out the readings in order. When they run out, the first shortage is noted as a divergence
// and the last reading is repeated, or tick 0 if there were none, so the run can go on to its end.
LocalDateTime SessionReplay::NextClockReading() {
    if (nextClock_ < clock_.size()) return LocalDateTime::FromTicks(clock_[nextClock_++]);
    Diverged(fmt::format("frame {}: the lives clock was read more often than in the recording ({} readings)",
                         frame_, clock_.size()));
    return LocalDateTime::FromTicks(clock_.empty() ? 0 : clock_.back());
}

void SessionReplay::Diverged(std::string what) {
    // The first difference is kept and later ones are dropped, as they may merely follow from it.
    if (divergence_.empty()) divergence_ = std::move(what);
}

// Makes one recorded event happen again. Input goes in through the same Feed calls as live input,
// while a screen size is set on the engine directly.
void SessionReplay::Apply(const Json& e) {
    const std::string kind = e[1].get<std::string>();
    Input& input = engine_->input;
    auto number = [&](size_t i) { return e.size() > i && e[i].is_number() ? e[i].get<float>() : 0.0f; };
    if (kind == "point") {
        input.FeedPoint({number(2), number(3)});
    } else if (kind == "tap") {
        input.FeedTap({number(2), number(3)});
    } else if (kind == "press") {
        input.FeedPress();
    } else if (kind == "release") {
        input.FeedRelease();
    } else if (kind == "key") {
        input.FeedKey(e[2].get<int>());
    } else if (kind == "screen") {
        engine_->screenWidth = e[2].get<int>();
        engine_->screenHeight = e[3].get<int>();
    } else if (kind == "seed") {
        // Seeds from inside a frame are the game's own: it makes them again by itself.
        if (e.size() > 3 && e[3].is_boolean() && e[3].get<bool>()) return;
        // The JSON parser stores whole numbers without a minus sign as unsigned, so a seed read
        // from a file passes this test.
        if (e.size() > 2 && e[2].is_number_unsigned()) Random::Seed(e[2].get<std::uint32_t>());
    } else if (kind == "hintResult") {
        // Adds a pass for the gate set in Attach, which lets one hint result through.
        ++hintResults_;
    } else if (kind == "action") {
        const std::string name = e.size() > 2 && e[2].is_string() ? e[2].get<std::string>() : "";
        // Through the observer, so that a replay recorded again keeps its actions.
        if (!HostAction(name, e.size() > 3 ? e[3] : Json::array()))
            Diverged(fmt::format("frame {}: unknown host action \"{}\"", frame_, name));
    } else {
        Diverged(fmt::format("frame {}: unknown event \"{}\"", frame_, kind));
    }
}

// Call once before each frame, with numbers counting up from 0: it applies the events due by then
// and returns the length of the step to run. Past the last recorded frame the step is 0.
float SessionReplay::BeforeFrame(long long frame) {
    frame_ = frame;
    // Set again for each frame, as the recorder does with its own clock, because the lives system
    // drops it when it shuts down.
    LivesSystem::SetClock([this] { return NextClockReading(); });
    LivesSystem::SetTimeZone(zone_);
    while (nextEvent_ < events_.size() && events_[nextEvent_][0].get<long long>() <= frame)
        Apply(events_[nextEvent_++]);
    return frame < static_cast<long long>(steps_.size()) ? steps_[static_cast<size_t>(frame)] : 0.0f;
}

// Applies what came after the last frame. In a run of 600 frames the last is number 599, so a
// release noted as 600 is not reached by BeforeFrame and is fed here.
void SessionReplay::Finish() {
    frame_ = frames_;
    while (nextEvent_ < events_.size()) Apply(events_[nextEvent_++]);
}

}  // namespace pinfall
