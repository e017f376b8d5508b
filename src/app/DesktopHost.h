#pragma once
// The desktop host: stands in for the phone's application layer. It owns the engine and the SDL
// backends, feeds mouse and touch into the engine's input actions, keeps the screen size in step
// with the window, and runs frames (real vsync'd frames in a window, fixed 1/60 s frames when
// headless) until the player quits or the --frames / --seconds budget is spent.
#include <functional>
#include <memory>
#include <string>

#include "app/CompositionRoot.h"
#include "app/HostOptions.h"
#include "engine/FramePacer.h"
#include "engine/Math.h"

union SDL_Event;

namespace pinfall {

class Engine;
class SdlRenderBackend;
class SdlAudioBackend;
class UrlOpener;
class AutoPlayer;
class SessionRecorder;
class SessionReplay;
class HostTaps;
class DataFolderLock;

class DesktopHost {
public:
    explicit DesktopHost(HostOptions options);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Runs the game to the end; returns the process exit code.
    int Run();

    // For benchmarks: called around each frame's engine work, and whether a replay draws its frames
    // whatever its recording did.
    std::function<void()> beforeFrame, afterFrame;
    bool drawReplay = false;

private:
    bool Start();
    void HandleEvent(const SDL_Event& e);
    void UpdateScreenSize();
    Vec2 WindowToScreen(float x, float y) const;
    // The save store's moments: the player leaves, or the game loses focus.
    // The refresh rate of the display the window is on (0 when unknown).
    double DisplayRate() const;
    void OnQuit();
    void OnFocusLost();
    // --dump-state: the game's state as JSON; false (logged) when the file cannot be written.
    bool WriteStateDump(const std::string& path);

    HostOptions options_;
    // Held from the start until the engine (and with it the last save) is gone.
    std::unique_ptr<DataFolderLock> dataLock_;
    std::unique_ptr<SdlRenderBackend> render_;
    std::unique_ptr<SdlAudioBackend> audio_;
    std::unique_ptr<UrlOpener> urlOpener_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<AutoPlayer> autoPlayer_;     // --autoplay
    std::unique_ptr<SessionRecorder> recorder_;  // --record
    std::unique_ptr<SessionReplay> replay_;      // --replay
    std::string replayDataDir_;                  // the replay's own data folder, removed at the end
    // --replay: loads the recording, takes its options and writes its start files; false (logged)
    // when the file is no recording.
    bool PrepareReplay();
    // At the end of a recorded or replayed run: prints the state hash, writes the recording and
    // compares with the recorded hash. Returns the exit code it adds (0 when all is well).
    int FinishSession();
    std::unique_ptr<HostTaps> taps_;  // --tap
    GameBoot boot_;
    bool sdlStarted_ = false;
    bool quit_ = false;
    FramePacer pacer_;
    long long touchFinger_ = -1;  // the finger that drives the pointer
};

}  // namespace pinfall
