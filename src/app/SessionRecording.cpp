#include "app/SessionRecording.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "app/HostActions.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/GameStateHash.h"
#include "game/hints/HintController.h"
#include "game/lives/LivesSystem.h"

namespace pinfall {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr const char* kFormat = "pinfall-session";
constexpr int kVersion = 1;
// The files of the data folder a run starts from.
constexpr const char* kStartFiles[] = {"save.json", "save.json.bak", "preferences.json"};

std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game options of the command line; the bot's are kept to say what made the recording.
Json OptionsJson(const HostOptions& o) {
    return {{"package", o.package},   {"platform", o.platform},
            {"login", o.login},       {"ads", o.ads},
            {"lang", o.lang},         {"infiniteLevels", o.infiniteLevels},
            {"scene", o.scene},       {"width", o.width},
            {"height", o.height},     {"headless", o.headless},
            {"autoplay", o.autoplay}, {"levels", fmt::format("{}-{}", o.levelsFirst, o.levelsLast)},
            {"chaos", o.chaos},       {"boosters", o.boosters}};
}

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

LocalDateTime SystemNow() {
    return LivesSystem::Zone().FromUniversalTicks(SystemUtcTicksNow());
}

}  // namespace

std::string ContentHash(const std::string& contentDir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(contentDir, ec); !ec && it != fs::end(it);
         it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    std::uint64_t hash = Fnv1a(nullptr, 0);
    for (const fs::path& file : files) {
        const std::string name = fs::relative(file, contentDir, ec).generic_string();
        hash = Fnv1a(name.data(), name.size() + 1, hash);  // the terminating zero parts name and bytes
        const std::string bytes = ReadFile(file).value_or("");
        hash = Fnv1a(bytes.data(), bytes.size(), hash);
    }
    return fmt::format("{:016x}", hash);
}

// ---------------------------------------------------------------- recording

SessionRecorder::SessionRecorder(const HostOptions& options) {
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
    if (!engine_) return;
    engine_->input.SetObserver({});
    Random::SeedObserver() = {};
    SetHostActionObserver({});
    HintController::ResultTakenObserver() = {};
    // The game reads the clock as the engine shuts down after this (the lives record's last flush):
    // it gets the readings' source itself, without the recorder.
    LivesSystem::SetClock(source_);
}

void SessionRecorder::Attach(Engine& engine, std::function<LocalDateTime()> clock) {
    engine_ = &engine;
    source_ = clock ? std::move(clock) : std::function<LocalDateTime()>(SystemNow);
    header_["utcOffsetTicks"] = LivesSystem::Zone().OffsetAtUtc(SystemUtcTicksNow()).ticks;
    engine.input.SetObserver([this](const InputEvent& e) { Event(InputJson(frame_, e)); });
    Random::SeedObserver() = [this](std::uint32_t seed) {
        // The game's own seeds come again on replay by themselves; they are kept to be checked.
        Event({frame_, "seed", seed, engine_->inFrame()});
    };
    SetHostActionObserver([this](const std::string& name, const Json& args) {
        Event({frame_, "action", name, args});
    });
    // When a hint's search is taken up depends on its thread: kept, so a replay takes it then too.
    HintController::ResultTakenObserver() = [this] { Event({frame_, "hintResult"}); };
    InstallClock();
}

void SessionRecorder::InstallClock() {
    LivesSystem::SetClock([this] {
        LocalDateTime now = source_();
        clock_.push_back(now.ticks);
        return now;
    });
}

void SessionRecorder::Event(Json event) {
    events_.push_back(std::move(event));
}

void SessionRecorder::BeforeFrame(float dt) {
    if (frame_ == 0) header_["render"] = engine_->renderEnabled;
    // The lives system puts the system clock back when it shuts down; a new one reads ours again.
    InstallClock();
    if (engine_->screenWidth != screenW_ || engine_->screenHeight != screenH_) {
        screenW_ = engine_->screenWidth;
        screenH_ = engine_->screenHeight;
        Event({frame_, "screen", screenW_, screenH_});
    }
    if (!steps_.empty() && steps_.back().first == dt)
        ++steps_.back().second;
    else
        steps_.emplace_back(dt, 1);
}

void SessionRecorder::AfterFrame() {
    ++frame_;
}

bool SessionRecorder::Write(const std::string& path, const std::string& stateHash) const {
    Json out = header_;
    out["frames"] = frame_;
    Json steps = Json::array();
    for (auto [dt, count] : steps_) steps.push_back({dt, count});
    out["steps"] = std::move(steps);
    out["events"] = events_;
    // Readings as differences from the one before: small numbers.
    Json clock = Json::array();
    std::int64_t last = 0;
    for (std::int64_t t : clock_) {
        clock.push_back(t - last);
        last = t;
    }
    out["clock"] = std::move(clock);
    out["stateHash"] = stateHash;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << out.dump() << '\n';
    file.close();
    if (!file) {
        Log::Error("record: cannot write {}", path);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- replay

std::unique_ptr<SessionReplay> SessionReplay::Load(const std::string& path, std::string& error) {
    auto text = ReadFile(path);
    if (!text) {
        error = fmt::format("cannot read {}", path);
        return nullptr;
    }
    auto replay = std::make_unique<SessionReplay>();
    SessionReplay& r = *replay;
    try {
        Json in = Json::parse(*text);
        if (!in.is_object() || in.value("format", "") != kFormat) {
            error = fmt::format("{} is not a recorded session", path);
            return nullptr;
        }
        if (in.value("version", 0) != kVersion) {
            error = fmt::format("{} is a recording of format version {}, this build reads {}", path,
                                in.value("version", 0), kVersion);
            return nullptr;
        }
        r.options_ = in.at("options");
        r.files_ = in.value("files", Json::object());
        r.render_ = in.value("render", false);
        r.zone_ = std::make_shared<FixedOffsetTimeZone>(
            TimeSpan::FromTicks(in.value("utcOffsetTicks", std::int64_t{0})));
        r.stateHash_ = in.at("stateHash").get<std::string>();
        r.contentHash_ = in.value("contentHash", "");
        r.seed_ = Random::DEFAULT_SEED;
        if (auto seed = in.find("seed"); seed != in.end()) {
            if (!seed->is_number_unsigned() || seed->get<std::uint64_t>() > UINT32_MAX)
                throw std::runtime_error("the seed is not a 32-bit unsigned number");
            r.seed_ = seed->get<std::uint32_t>();
        }
        r.frames_ = in.at("frames").get<long long>();
        for (const Json& run : in.at("steps")) {
            const auto count = run.at(1).get<long long>();
            if (count < 0 || static_cast<long long>(r.steps_.size()) + count > r.frames_)
                throw std::runtime_error("the frame steps do not add up to the frame count");
            r.steps_.insert(r.steps_.end(), static_cast<size_t>(count), run.at(0).get<float>());
        }
        if (static_cast<long long>(r.steps_.size()) != r.frames_)
            throw std::runtime_error("the frame steps do not add up to the frame count");
        long long lastFrame = 0;
        for (const Json& e : in.at("events")) {
            if (!e.is_array() || e.size() < 2 || !e[0].is_number_integer() || !e[1].is_string())
                throw std::runtime_error("an event is not [frame, kind, ...]");
            const long long f = e[0].get<long long>();
            if (f < lastFrame || f > r.frames_) throw std::runtime_error("the events are out of frame order");
            lastFrame = f;
            r.events_.push_back(e);
        }
        std::int64_t t = 0;
        for (const Json& d : in.at("clock")) r.clock_.push_back(t += d.get<std::int64_t>());
    } catch (const std::exception& e) {
        error = fmt::format("{} is not a readable recording: {}", path, e.what());
        return nullptr;
    }
    return replay;
}

HostOptions SessionReplay::Options(const HostOptions& commandLine, const std::string& dataDir) const {
    HostOptions o = commandLine;
    o.dataDir = dataDir;
    o.headless = true;
    o.autoplay = false;
    o.taps.clear();  // the recording holds their input events
    o.frames = 0;
    o.seconds = 0;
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

bool SessionReplay::WriteStartFiles(const std::string& dataDir, std::string& error) const {
    for (const char* name : kStartFiles) {
        if (!files_.contains(name)) continue;
        if (!files_[name].is_string()) {
            error = fmt::format("the recorded {} is not text", name);
            return false;
        }
        std::ofstream out(fs::path(dataDir) / name, std::ios::binary | std::ios::trunc);
        out << files_[name].get<std::string>();
        out.close();
        if (!out) {
            error = fmt::format("cannot write {} into {}", name, dataDir);
            return false;
        }
    }
    return true;
}

void SessionReplay::Attach(Engine& engine) {
    engine_ = &engine;
    LivesSystem::SetTimeZone(zone_);
    LivesSystem::SetClock([this] { return NextClockReading(); });
    HintController::ResultGate() = [this] {
        if (hintResults_ == 0) return false;
        --hintResults_;
        return true;
    };
}

SessionReplay::~SessionReplay() {
    if (!engine_) return;
    HintController::ResultGate() = {};
    LivesSystem::SetClock({});
}

LocalDateTime SessionReplay::NextClockReading() {
    if (nextClock_ < clock_.size()) return LocalDateTime::FromTicks(clock_[nextClock_++]);
    Diverged(fmt::format("frame {}: the lives clock was read more often than in the recording ({} readings)",
                         frame_, clock_.size()));
    return LocalDateTime::FromTicks(clock_.empty() ? 0 : clock_.back());
}

void SessionReplay::Diverged(std::string what) {
    if (divergence_.empty()) divergence_ = std::move(what);
}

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
        input.FeedKey(static_cast<int>(number(2)));
    } else if (kind == "screen") {
        engine_->screenWidth = static_cast<int>(number(2));
        engine_->screenHeight = static_cast<int>(number(3));
    } else if (kind == "seed") {
        // Seeds from inside a frame are the game's own: it makes them again by itself.
        if (e.size() > 3 && e[3].is_boolean() && e[3].get<bool>()) return;
        if (e.size() > 2 && e[2].is_number_unsigned()) Random::Seed(e[2].get<std::uint32_t>());
    } else if (kind == "hintResult") {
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

float SessionReplay::BeforeFrame(long long frame) {
    frame_ = frame;
    LivesSystem::SetClock([this] { return NextClockReading(); });
    LivesSystem::SetTimeZone(zone_);
    while (nextEvent_ < events_.size() && events_[nextEvent_][0].get<long long>() <= frame)
        Apply(events_[nextEvent_++]);
    return frame < static_cast<long long>(steps_.size()) ? steps_[static_cast<size_t>(frame)] : 0.0f;
}

void SessionReplay::Finish() {
    frame_ = frames_;
    while (nextEvent_ < events_.size()) Apply(events_[nextEvent_++]);
}

}  // namespace pinfall
