#pragma once
// Recorded sessions: `--record FILE` keeps what went into a run of the game and `--replay FILE`
// plays it back headless, frame for frame, ending with the same state hash when the build and the
// content are the same.
//
// A recording holds the game options of the command line, the save and preference files the run
// started from, the content's hash, each frame's time step, every input event, Random seed and host
// action (the bot's direct calls) with the frame it came before, and every reading of the lives
// clock in order, and the launch's Random seed. Frames are counted from 0: an event of frame F is applied
// after F frames have run, before frame F + 1 does. The host owns the recorder or the player for the run.
#include <cstdint>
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
    // The seed the launch drew its random numbers from (set before the game boots).
    void SetLaunchSeed(std::uint32_t seed) { header_["seed"] = seed; }
    // Around each engine frame: its step, and whether a Seed call comes from inside the frame.
    void BeforeFrame(float dt);
    void AfterFrame();
    // Writes the file with the final state hash; false (with a log line) when it cannot.
    bool Write(const std::string& path, const std::string& stateHash) const;

private:
    void Event(nlohmann::json event);
    void InstallClock();

    Engine* engine_ = nullptr;
    nlohmann::json header_;
    std::vector<nlohmann::json> events_;
    std::vector<std::pair<float, long long>> steps_;  // run-length: step, frames
    std::vector<std::int64_t> clock_;
    std::function<LocalDateTime()> source_;
    long long frame_ = 0;
    bool inFrame_ = false;
    int screenW_ = 0, screenH_ = 0;
};

class SessionReplay {
public:
    // Reads a recording; nullopt with `error` set when the file is missing or not a recording.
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
    std::shared_ptr<const TimeZone> zone_;
    std::string stateHash_, contentHash_, divergence_;
};

}  // namespace pinfall
