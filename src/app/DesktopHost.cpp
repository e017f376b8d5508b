/*
 * Runs the game on a desktop, in a window or headless, from start to exit code. Run prepares a
 * replay if one is asked for, calls Start to bring up the data folder, SDL, backends, engine and
 * first scene, then loops over frames until a quit, a signal or a limit. Around each engine frame
 * the optional helpers (bot, recorder, replay, taps) get their turn in a fixed order. After the
 * loop the session hash is settled first, then the screenshot, the save and the state dump. The
 * engine borrows raw pointers to backends that the host owns, which fixes the order of teardown.
 */
#include "app/DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <system_error>

#include <fmt/format.h>

#include "app/AutoPlayer.h"
#include "app/HostTaps.h"
#include "app/SessionRecording.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "framework/save/DataFolderLock.h"
#include "game/GameScene.h"
#include "game/GameStateDump.h"
#include "game/GameStateHash.h"
#include "game/data/ContentLoader.h"
#include "game/lives/LocalDateTime.h"
#include "render/SdlAudioBackend.h"
#include "render/SdlRenderBackend.h"
#include "render/SdlUrlOpener.h"

namespace pinfall {

namespace {

// The system's first preferred locale as "ll-RR" ("zh-CN", "en-US"); "" when it names none.
std::string PreferredLocale() {
    std::string out;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // A language without a country gives just "zh", with no dash. The list is one SDL
        // allocation, freed as a whole after the strings have been copied.
        if (locales[0].language) {
            out = locales[0].language;
            if (locales[0].country) out += std::string("-") + locales[0].country;
        }
        SDL_free(locales);
    }
    return out;
}

// A signal handler may do very little, so it only sets this flag, in the type the standard allows
// for it; Run looks at it before each frame.
volatile std::sig_atomic_t gInterrupted = 0;
extern "C" void OnInterrupt(int) {
    gInterrupted = 1;
}

constexpr double kHeadlessStep = 1.0 / 60.0;
constexpr double kMaxFrameStep = 0.1;  // a stalled window (dragging, a breakpoint) is not a time jump
}  // namespace

DesktopHost::DesktopHost(HostOptions options) : options_(std::move(options)) {}

DesktopHost::~DesktopHost() {
    // The engine goes first: components may still talk to the backends while they are destroyed.
    // The bot listens to the game, so it goes before the engine.
    autoPlayer_.reset();
    // The recorder goes before the replay because its clock function may hold a raw pointer to the
    // replay.
    recorder_.reset();
    engine_.reset();
    replay_.reset();
    // The folder name is set only for a replay's temporary folder, so a normal run deletes nothing
    // here. A failure to delete is ignored, as the destructor must not throw.
    if (!replayDataDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(replayDataDir_, ec);
    }
    // The engine holds plain pointers to both backends, so they can go only now, and SDL itself
    // last.
    audio_.reset();
    render_.reset();
    if (sdlStarted_) SDL_Quit();
}

bool DesktopHost::Start() {
    // What the start spends its time on, for --verbose.
    auto mark = std::chrono::steady_clock::now();
    std::string phases;
    // Each call adds the time since the previous one, such as " SDL 12.3,", and restarts the
    // clock. The comma left after the last entry is cut off before logging.
    const auto phase = [&](const char* name) {
        const auto now = std::chrono::steady_clock::now();
        phases +=
            fmt::format(" {} {:.1f},", name, std::chrono::duration<double, std::milli>(now - mark).count());
        mark = now;
    };
    if (options_.dataDir.empty()) {
        Log::Error("host: no data folder: set --data-dir, XDG_DATA_HOME or HOME");
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    // A folder that already exists leaves ec clear. The second test also catches a path that names
    // something other than a folder.
    if (ec || !std::filesystem::is_directory(options_.dataDir)) {
        Log::Error("host: cannot create the data folder {}: {}", options_.dataDir, ec.message());
        return false;
    }
    // Held in a member, so the lock lasts beyond Start. It is taken before the recorder is opened
    // or any preferences are read.
    dataLock_ = std::make_unique<DataFolderLock>(options_.dataDir);
    if (!dataLock_->held()) {
        Log::Error("host: {}", dataLock_->problem());
        return false;
    }
    if (!std::filesystem::is_directory(options_.contentDir))
        Log::Warning("host: content folder {} does not exist", options_.contentDir);
    // The content is read while SDL and the window start, which mostly wait on the window system.
    std::future<GameContent> content =
        std::async(std::launch::async, [dir = options_.contentDir] { return LoadGameContent(dir); });
    phase("data folder");
    if (!options_.record.empty()) {
        // Refused before the run: a recording that cannot be written is not found out at its end.
        recorder_ = std::make_unique<SessionRecorder>(options_);
        std::string error;
        if (!recorder_->Open(options_.record, error)) {
            Log::Error("record: {}", error);
            return false;
        }
    }

    // Ctrl+C ends the run through the normal quit path, so the save store gets its chance.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    if (SDL_Init(SDL_INIT_TIMER) != 0) {
        Log::Error("host: SDL failed to start: {}", SDL_GetError());
        return false;
    }
    sdlStarted_ = true;
    phase("SDL");

    RenderSettings rs;
    rs.width = options_.width;
    rs.height = options_.height;
    rs.fontPath = options_.fontPath;
    rs.assetDir = options_.contentDir;
    rs.keepFrame = !options_.screenshot.empty();  // a window's back buffer cannot be read after presenting
    render_ =
        options_.headless ? SdlRenderBackend::CreateOffscreen(rs) : SdlRenderBackend::CreateWindowed(rs);
    if (!render_) return false;
    phase(options_.headless ? "offscreen renderer" : "window");
    // Headless runs stay silent (the engine's null audio); the window gets sound.
    if (!options_.headless) {
        audio_ = std::make_unique<SdlAudioBackend>();
        phase("audio");
    }
    if (!render_->fontAvailable()) {
        // A font asked for by name that cannot be used is a mistake to say, not a run without text.
        if (options_.fontPath != PINFALL_DEFAULT_FONT) {
            Log::Error("host: --font: \"{}\" is not a font this game can use", options_.fontPath);
            return false;
        }
        Log::Warning("host: running without text");
    }

    engine_ = std::make_unique<Engine>();
    engine_->preferences =
        Preferences((std::filesystem::path(options_.dataDir) / "preferences.json").string());
    // The engine gets a borrowed pointer; render_ keeps ownership and must stay alive until the
    // engine is destroyed.
    engine_->SetRenderBackend(render_.get());
    // If the sound device did not open, the engine keeps its silent default and the run goes on.
    if (audio_ && audio_->open()) engine_->SetAudioBackend(audio_.get());
    urlOpener_ = std::make_unique<SdlUrlOpener>();
    engine_->urlOpener = urlOpener_.get();
    // Done before any scene loads, so the first scene already sees the real output size.
    UpdateScreenSize();
    // Every launch draws its own random numbers (the random levels past the last one, among others);
    // a recording keeps the seed and its replay starts from it again.
    const std::uint32_t seed = replay_ ? replay_->LaunchSeed() : Random::FreshSeed();
    Random::Seed(seed);
    if (recorder_) recorder_->SetLaunchSeed(seed);
    if (replay_) replay_->Attach(*engine_);
    if (recorder_) {
        SessionReplay* replay = replay_.get();
        // When a replay is itself being recorded, the recorder takes its clock readings from the
        // replay. Otherwise it gets an empty function.
        recorder_->Attach(
            *engine_, replay ? std::function<LocalDateTime()>([replay] { return replay->NextClockReading(); })
                             : std::function<LocalDateTime()>());
    }

    phase("engine");
    // The lambda refers to the local future, which is fine because ComposeGame calls it while
    // Start is still running. get() can be called once, and it rethrows a loading error here on
    // the main thread, inside ComposeGame's try block.
    BootContext ctx{options_.contentDir, options_.dataDir,  options_.headless,
                    &options_,           PreferredLocale(), [&content] { return content.get(); }};
    boot_ = ComposeGame(*engine_, ctx);
    phase("content and modules");
    // The game could not be put together (bad content): that was said once, and nothing more is.
    if (boot_.firstScene.empty()) return false;
    // A scene named in the options wins over the boot's own, but it must have been registered by
    // ComposeGame, so the check cannot come earlier.
    std::string first = options_.scene.empty() ? boot_.firstScene : options_.scene;
    if (!engine_->scenes.Has(first)) {
        Log::Error("host: no scene named \"{}\"", first);
        return false;
    }
    if (options_.autoplay) {
        try {
            PlankShapeDatabase shapes =
                LoadPlankShapes(std::filesystem::path(options_.contentDir) / "skins/plank_shapes.json");
            // Made before the first scene loads, so the bot is in place from its start. Shapes are
            // read separately because the game's content has already been handed over to the
            // scenes.
            autoPlayer_ = std::make_unique<AutoPlayer>(
                *engine_, AutoPlayRange{options_.levelsFirst, options_.levelsLast}, std::move(shapes));
            autoPlayer_->chaos = options_.chaos;
            autoPlayer_->boosters = options_.boosters;
        } catch (const std::exception& e) {
            Log::Error("autoplay: {}", e.what());
            return false;
        }
    }
    if (!options_.taps.empty()) taps_ = std::make_unique<HostTaps>(options_.taps);
    engine_->LoadSceneNow(first);
    phase("first scene");
    Log::Debug("host: {} renderer, {}x{} pixels, data in {}", render_->rendererName(), engine_->screenWidth,
               engine_->screenHeight, options_.dataDir);
    phases.pop_back();
    Log::Debug("host: start in ms:{}", phases);
    return true;
}

void DesktopHost::UpdateScreenSize() {
    int w = 0, h = 0;
    render_->OutputSize(w, h);
    // A zero size is ignored and the last good one kept, so code that divides by the screen size
    // does not meet a zero from here.
    if (w > 0 && h > 0) {
        engine_->screenWidth = w;
        engine_->screenHeight = h;
    }
}

Vec2 DesktopHost::WindowToScreen(float x, float y) const {
    // SDL reports window points, y down; the game wants drawable pixels, y up.
    int ww = 1, wh = 1;
    // With a window of 400x800 points and 800x1600 pixels both factors are 2, so a click at (100,
    // 200) becomes (200, 1600 - 400) = (200, 1200). The max guards the division against a window
    // size of zero.
    SDL_GetWindowSize(render_->window(), &ww, &wh);
    float sx = static_cast<float>(engine_->screenWidth) / static_cast<float>(std::max(1, ww));
    float sy = static_cast<float>(engine_->screenHeight) / static_cast<float>(std::max(1, wh));
    return {x * sx, static_cast<float>(engine_->screenHeight) - y * sy};
}

void DesktopHost::HandleEvent(const SDL_Event& e) {
    Input& input = engine_->input;
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
            // The window system may have lost the pixels of a still picture.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                engine_->RequestRedraw();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) OnFocusLost();
            if (e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) pacer_.SetRate(DisplayRate());
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touch is handled as touch
            input.FeedPoint(WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // The position is fed before the press or release, so the button change belongs to the
            // place of the click and not to the previous pointer position.
            input.FeedPoint(WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                input.FeedPress();
            } else {
                input.FeedRelease();
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // One finger drives the pointer, as on the phone where the game reads a single touch.
            if (e.type == SDL_FINGERDOWN && touchFinger_ < 0) touchFinger_ = e.tfinger.fingerId;
            if (e.tfinger.fingerId != touchFinger_) break;
            // SDL gives finger positions as fractions of the window, so they scale straight to
            // pixels without WindowToScreen. On a 1600 pixel high screen, y 0.25 becomes 1200
            // counted from the bottom.
            Vec2 p{e.tfinger.x * static_cast<float>(engine_->screenWidth),
                   (1.0f - e.tfinger.y) * static_cast<float>(engine_->screenHeight)};
            input.FeedPoint(p);
            if (e.type == SDL_FINGERDOWN) input.FeedPress();
            if (e.type == SDL_FINGERUP) {
                input.FeedRelease();
                touchFinger_ = -1;
            }
            break;
        }
        case SDL_KEYDOWN:
            // Key repeats are dropped, so holding a key down counts as one press.
            if (e.key.keysym.sym == SDLK_F1 && !e.key.repeat) input.FeedKey(kKeyF1);
            if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && !e.key.repeat)
                input.FeedKey(kKeyBack);
            break;
        default:
            break;
    }
}

// Gives 0 when there is no window or the mode cannot be read. SDL also uses 0 for an unspecified
// rate, so the pacer has to cope with that value.
double DesktopHost::DisplayRate() const {
    SDL_DisplayMode mode{};
    const int display = render_->window() ? SDL_GetWindowDisplayIndex(render_->window()) : -1;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void DesktopHost::OnQuit() {
    if (boot_.saveOnQuit) boot_.saveOnQuit();
}

void DesktopHost::OnFocusLost() {
    if (boot_.saveOnFocusLost) boot_.saveOnFocusLost();
}

// Must run before Start: it swaps options_ for the recording's and points the data folder at a
// fresh copy of the recorded files, and Start then reads both as in a normal run.
bool DesktopHost::PrepareReplay() {
    std::string error;
    replay_ = SessionReplay::Load(options_.replay, error);
    if (!replay_) {
        Log::Error("replay: {}", error);
        return false;
    }
    // A replay starts from the recorded files in a folder of its own, never the player's saves.
    std::string pattern = (std::filesystem::temp_directory_path() / "pinfall-replay-XXXXXX").string();
    // mkdtemp writes the real name over the six X characters, so it needs the string's own buffer.
    // replayDataDir_ is set only once this has worked, which keeps the destructor from removing a
    // folder that was not created here.
    if (!::mkdtemp(pattern.data())) {
        Log::Error("replay: cannot create a data folder in {}",
                   std::filesystem::temp_directory_path().string());
        return false;
    }
    replayDataDir_ = pattern;
    // From here on options_.contentDir and the rest are what the replay returned, not simply what
    // the command line said.
    options_ = replay_->Options(options_, replayDataDir_);
    if (!replay_->WriteStartFiles(replayDataDir_, error)) {
        Log::Error("replay: {}", error);
        return false;
    }
    const std::string content = ContentHash(options_.contentDir);
    // Different content is only a warning, since the run may still end in the same state.
    // FinishSession uses the same comparison to explain a mismatch.
    if (content != replay_->RecordedContentHash())
        Log::Warning("replay: the content differs from the recording's (hash {}, recorded {})", content,
                     replay_->RecordedContentHash());
    return true;
}

// Returns 0 when there is nothing to report or all agrees, 1 when the recording could not be
// finished, and 2 when a replay ended in another state than recorded. A mismatch replaces a 1.
int DesktopHost::FinishSession() {
    if (!recorder_ && !replay_) return 0;
    if (replay_) replay_->Finish();
    const std::string hash = GameStateHashText();
    std::printf("state hash: %s\n", hash.c_str());
    std::fflush(stdout);
    int code = 0;
    if (recorder_ && !recorder_->Finish(hash)) code = 1;
    // A recording that was cut short has no final hash, so this case is told apart first and
    // leaves the code as it is.
    if (replay_ && !replay_->Complete()) {
        std::printf(
            "replay: %s ended early, after frame %lld: the recording was cut short, so there is no "
            "state hash to compare\n",
            replay_->Path().c_str(), replay_->FrameCount());
        std::fflush(stdout);
    } else if (replay_ && hash != replay_->RecordedHash()) {
        // The most specific reason wins: a divergence noted during the replay, then a differing
        // content hash, then a general statement.
        std::string why = !replay_->Divergence().empty() ? replay_->Divergence()
                          : ContentHash(options_.contentDir) != replay_->RecordedContentHash()
                              ? "the content differs from the recording's"
                              : "the build or the content plays differently";
        std::printf("replay: mismatch: the recording ended with state hash %s, this run with %s (%s)\n",
                    replay_->RecordedHash().c_str(), hash.c_str(), why.c_str());
        std::fflush(stdout);
        code = 2;
    }
    return code;
}

int DesktopHost::Run() {
    const auto runStart = std::chrono::steady_clock::now();
    if (!options_.replay.empty() && !PrepareReplay()) return 1;
    if (!Start()) return 1;
    const bool headless = options_.headless;
    // Nobody watches a headless bot: its frames skip drawing (a screenshot gets one drawn frame).
    if (autoPlayer_ && headless) engine_->renderEnabled = false;
    // For a replay this overrides the bot's setting above, so a headless replay can still draw
    // when the recording did or when drawReplay asks for it.
    if (replay_) engine_->renderEnabled = replay_->RenderEnabled() || drawReplay;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    long long frames = 0;
    double gameSeconds = 0, workSeconds = 0, worstWork = 0;
    bool firstFrame = true;
    if (!headless) {
        pacer_.SetRate(DisplayRate());
        pacer_.Start(static_cast<double>(last) / freq);
        Log::Debug("host: frames held to {:.0f} a second", 1.0 / pacer_.period());
    }

    while (!quit_ && !gInterrupted) {
        if (replay_ && frames >= replay_->FrameCount()) break;
        if (!headless) {
            // Events are polled only with a window. A headless run ends by a signal, a frame or
            // time limit, the end of its replay, the bot finishing or the game asking to quit.
            SDL_Event e;
            while (SDL_PollEvent(&e)) HandleEvent(e);
            if (quit_) break;
            UpdateScreenSize();
        }
        Uint64 now = SDL_GetPerformanceCounter();
        // Headless time moves 1/60 s a frame however fast the machine is. In a window a stall of
        // 250 ms counts as 0.1 s, and the first frame takes the fixed step because it has no
        // earlier frame to measure from.
        double dt =
            headless || firstFrame ? kHeadlessStep : std::clamp((now - last) / freq, 0.0, kMaxFrameStep);
        last = now;
        firstFrame = false;

        if (autoPlayer_) autoPlayer_->BeforeFrame();
        // The recorded step replaces the measured one. This has to come before the recorder's
        // call, so that recording a replay stores the step that is really played.
        if (replay_) dt = replay_->BeforeFrame(frames);
        if (recorder_) recorder_->BeforeFrame(static_cast<float>(dt));
        // Taps are timed by game seconds elapsed before this frame, so they fall on the same game
        // time at any speed.
        if (taps_) taps_->BeforeFrame(*engine_, gameSeconds);
        if (beforeFrame) beforeFrame();
        engine_->Frame(static_cast<float>(dt));
        if (afterFrame) afterFrame();
        if (frames == 0)
            Log::Debug("host: first frame done {:.1f} ms after start",
                       std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - runStart)
                           .count());
        if (recorder_) recorder_->AfterFrame();
        if (engine_->quitRequested) quit_ = true;  // the player left the game
        if (autoPlayer_) {
            autoPlayer_->AfterFrame(dt);
            if (autoPlayer_->Finished()) quit_ = true;
        }
        // Measured from after event handling to before the pacing sleep, so the figures show the
        // cost of a frame and not the wait for the display.
        double work = (SDL_GetPerformanceCounter() - now) / freq;
        workSeconds += work;
        worstWork = std::max(worstWork, work);
        ++frames;
        gameSeconds += dt;
        // Zero or less means no limit, here and for the seconds below.
        if (options_.frames > 0 && frames >= options_.frames) break;
        // Sixty steps of 1/60 can add up to a hair under 1.0. The small allowance makes a limit of
        // 1 second stop after 60 frames instead of running a 61st.
        if (options_.seconds > 0 && gameSeconds + 1e-9 >= options_.seconds) break;
        // A window runs at the display's rate, whether or not the driver's vsync really waits.
        if (!headless) {
            const double sleep = pacer_.SleepAfterFrame(SDL_GetPerformanceCounter() / freq);
            // The wait is cut down to whole milliseconds, so 6.9 ms sleeps for 6.
            if (sleep > 0) SDL_Delay(static_cast<Uint32>(sleep * 1000.0));
        }
    }
    if (frames > 0)
        Log::Debug(
            "host: {} frames, {:.2f} s of game time; frame work {:.2f} ms on average, {:.2f} ms at worst",
            frames, gameSeconds, workSeconds / static_cast<double>(frames) * 1000.0, worstWork * 1000.0);
    Log::Debug("host: frames drawn: {}, skipped as unchanged: {}", engine_->framesDrawn(),
               engine_->framesSkipped());

    // The hash is taken before the extra screenshot frame below, which steps the game once more
    // and could change the state being compared.
    int code = FinishSession();
    // With drawing off there is no picture to save, so one frame is drawn for it.
    if (!engine_->renderEnabled && !options_.screenshot.empty()) {
        engine_->renderEnabled = true;
        engine_->Frame(static_cast<float>(kHeadlessStep));
    }

    // An unfinished or failed bot run sets 1, whatever FinishSession returned; the checks after it
    // do the same.
    if (autoPlayer_ && (!autoPlayer_->Finished() || autoPlayer_->ExitCode() != 0)) {
        if (!autoPlayer_->Finished())
            std::printf("autoplay: %d/%d levels completed\n", autoPlayer_->Completed(), autoPlayer_->Count());
        code = 1;
    }
    if (taps_ && (taps_->Failed() || !taps_->Done())) {
        if (!taps_->Done()) Log::Error("host: --tap: the run ended before every tap was made");
        code = 1;
    }
    if (!options_.screenshot.empty()) {
        if (render_->SaveScreenshot(options_.screenshot)) {
            Log::Info("host: wrote {}", options_.screenshot);
        } else {
            code = 1;
        }
    }
    // Saving comes before the state dump and happens whatever the exit code is by now.
    OnQuit();
    if (!options_.dumpState.empty() && !WriteStateDump(options_.dumpState)) code = 1;
    return code;
}

bool DesktopHost::WriteStateDump(const std::string& path) {
    const std::string text = GameStateDump().Collect().dump(2) + "\n";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so the one test afterwards catches a file that did not open, a
    // failed write and a full disk alike.
    out.close();
    if (!out) {
        Log::Error("host: cannot write the state dump to {}", path);
        return false;
    }
    Log::Info("host: wrote the state dump to {}", path);
    return true;
}

}  // namespace pinfall
