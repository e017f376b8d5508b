#pragma once
// Recorded sessions: `--record FILE` keeps what went into a run of the game and `--replay FILE`
// plays it back headless, frame for frame, ending with the same state hash when the build and the
// content are the same.
//
// A recording holds the game options of the command line, the save and preference files the run
// started from, the content's hash, each frame's time step, every input event, Random seed and host
// action (the bot's direct calls) with the frame it came before, and every reading of the lives
// clock in order, and the launch's Random seed. Frames are counted from 0: an event of frame F is
// applied after F frames have run, before frame F + 1 does. The host owns the recorder or the player for the
// run.
//
// The file is written as the run goes, one JSON value a line (format version 2): the start (format,
// version, content hash, options, files, time zone offset, launch seed, whether frames were drawn), then
// events [frame, kind, ...], clock readings ["clock", difference from the reading before], runs of equal
// frame steps ["steps", seconds, frames] (at most a second of frames each) and at last
// ["end", frames, state hash]. A run that is killed leaves the lines written so far: a prefix that
// replays, to its last whole run of steps, and is reported as ended early (nothing to compare).
// Recordings of version 1 (one document written at the end) are read too.
//
// Reading checks every value by kind and range (options as the command line takes them, events by
// kind, steps 0 .. 0.1 s, frames up to 10 000 000, screen sizes 1 .. 16384, clock readings dates
// of the years 1 .. 9999, host actions by their own argument ranges): anything else, an unknown
// event kind included, refuses the file with its name and the place of the value.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/HostOptions.h"
#include "engine/Input.h"

namespace pinfall {

class Engine;
struct LocalDateTime;
class TimeZone;

// A hash over every file of the content folder (names and bytes), as 16 hexadecimal digits.
std::string ContentHash(const std::string& contentDir);

class SessionRecorder {
public:
    // Reads the starting save and preference files of the options' data folder and hashes the
    // content; call before the game boots.
    explicit SessionRecorder(const HostOptions& options);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Starts listening to the engine's input, the seeds, the host actions and the lives clock
    // (whose readings come from `clock`, the system's when empty). The recorder must go before
    // the engine does.
    void Attach(Engine& engine, std::function<LocalDateTime()> clock = {});
    // Creates (or empties) the file the recording is written into, before the run starts; false
    // with `error` set when there is none to write.
    bool Open(const std::string& path, std::string& error);
    // The seed the launch drew its random numbers from (set before the game boots).
    void SetLaunchSeed(std::uint32_t seed) { header_["seed"] = seed; }
    // Around each engine frame: its step; after it, what it added is written to the file.
    void BeforeFrame(float dt);
    void AfterFrame();
    // Ends the file with the final state hash; false (with a log line) when any of it could not be
    // written.
    bool Finish(const std::string& stateHash);

private:
    void Line(const nlohmann::json& line);
    void WriteHeader();
    void WritePending();
    void FlushSteps();
    void InstallClock();

    Engine* engine_ = nullptr;
    nlohmann::json header_;
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string pending_;  // lines not written yet
    bool headerWritten_ = false;
    bool failed_ = false;
    float stepDt_ = 0;
    long long stepFrames_ = 0;  // frames of stepDt_ not written yet
    std::int64_t lastClock_ = 0;
    std::function<LocalDateTime()> source_;
    long long frame_ = 0;
    int screenW_ = 0, screenH_ = 0;
};

class SessionReplay {
public:
    // Reads a recording; null with `error` set (naming the file and the place) when the file is
    // missing, not a recording, or holds a value out of its kind or range.
    static std::unique_ptr<SessionReplay> Load(const std::string& path, std::string& error);

    // The recorded game options over the command line's (which keep the content folder, the
    // screenshot and the verbosity); headless, without the bot, in `dataDir`, where the
    // recorded save and preference files are written.
    HostOptions Options(const HostOptions& commandLine, const std::string& dataDir) const;
    bool WriteStartFiles(const std::string& dataDir, std::string& error) const;
    bool RenderEnabled() const { return render_; }
    const std::string& RecordedHash() const { return stateHash_; }
    // The recorded launch's seed; Random's default for recordings made before launches had their own.
    std::uint32_t LaunchSeed() const { return seed_; }
    const std::string& RecordedContentHash() const { return contentHash_; }
    long long FrameCount() const { return frames_; }
    // False for a recording cut short (no end line): it plays to its last frame, with no hash.
    bool Complete() const { return complete_; }
    const std::string& Path() const { return path_; }

    ~SessionReplay();
    SessionReplay() = default;
    SessionReplay(const SessionReplay&) = delete;
    SessionReplay& operator=(const SessionReplay&) = delete;

    void Attach(Engine& engine);
    // The step of frame `frame`, after applying the events that come before it.
    float BeforeFrame(long long frame);
    // The events after the last frame.
    void Finish();
    // The lives clock's next recorded reading.
    LocalDateTime NextClockReading();

    // What went differently from the recording (empty while nothing did).
    const std::string& Divergence() const { return divergence_; }

private:
    void Diverged(std::string what);
    void Apply(const nlohmann::json& event);
    // Reading, each part checked where it is taken; RecordingError on a value that does not fit.
    void ReadWhole(const nlohmann::json& in);
    void ReadLines(const std::string& text);
    void TakeStart(const nlohmann::json& start, const std::string& where);
    void TakeSteps(const nlohmann::json& dt, const nlohmann::json& count, const std::string& where);
    void TakeEvent(const nlohmann::json& event, const std::string& where);
    void TakeClock(const nlohmann::json& delta, const std::string& where);
    void TakeEnd(const nlohmann::json& frames, const nlohmann::json& hash, const std::string& where);

    Engine* engine_ = nullptr;
    nlohmann::json options_, files_;
    std::vector<nlohmann::json> events_;
    size_t nextEvent_ = 0;
    std::vector<float> steps_;
    std::vector<std::int64_t> clock_;
    size_t nextClock_ = 0;
    int hintResults_ = 0;  // hint searches to take up in this frame
    long long frames_ = 0, frame_ = 0;
    std::uint32_t seed_ = 0;
    bool inFrame_ = false;
    bool render_ = false;
    bool complete_ = false;
    std::shared_ptr<const TimeZone> zone_;
    std::string path_, stateHash_, contentHash_, divergence_;
};

}  // namespace pinfall
