#pragma once
// The engine: time, scenes, the per-frame component loop, routines, the render list, input, audio,
// preferences, the platform and the Android bridge. One engine is current at a time; the host
// creates it, and each test creates its own. Frame(dt) runs one frame:
//   messages from the bridge → physics steps due (FixedUpdate first) → Start / Update → routines →
//   after-update hooks (tweens) → LateUpdate → deferred destruction and scene loads →
//   render list built and drawn → input frame ends.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Platform.h"
#include "engine/Preferences.h"
#include "engine/RenderList.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace pinfall {

class Renderer;
class RetainedRenderer;
class Camera;

// Something stepped with the physics clock (the physics world registers itself).
class FixedStepper {
public:
    virtual ~FixedStepper() = default;
    virtual void FixedStep(float dt) = 0;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();
    static Engine& Get();

    // Runs one frame of dt unscaled seconds.
    void Frame(float dt);
    // Loads a scene at once (used at start-up and by tests).
    void LoadSceneNow(const std::string& name);

    TimeState time;
    Input input;
    SceneManager scenes;
    PlatformInfo platform;
    Preferences preferences;
    JavaBridge* bridge = nullptr;    // not owned; null when there is no Android side
    UrlOpener* urlOpener = nullptr;  // not owned; null when the device cannot open web addresses

    void SetRenderBackend(RenderBackend* backend) {
        renderBackend_ = backend ? backend : &nullRender_;
        redrawRequested_ = true;
    }
    RenderBackend& renderBackend() { return *renderBackend_; }
    void SetAudioBackend(AudioBackend* backend) { audio_ = backend ? backend : &nullAudio_; }
    AudioBackend& audio() { return *audio_; }
    NullAudioBackend& nullAudio() { return nullAudio_; }

    // Screen size in pixels.
    int screenWidth = 1080, screenHeight = 1920;
    // Set when the application should end (the player chose to leave the game); the host stops.
    bool quitRequested = false;
    bool renderEnabled = true;
    // A frame whose render list sums up to the picture drawn last is not handed to the backend:
    // nothing is drawn or presented while the screen stays the same (the frame still runs its
    // updates and physics). Off, every frame is drawn.
    bool skipUnchangedFrames = true;
    // The next frame is drawn even when its picture is the one drawn last (the window was uncovered
    // or resized, the backend lost its pixels).
    void RequestRedraw() { redrawRequested_ = true; }
    // Frames handed to the backend, and frames whose drawing was skipped as unchanged.
    long long framesDrawn() const { return framesDrawn_; }
    long long framesSkipped() const { return framesSkipped_; }
    const RenderList& renderList() const { return renderList_; }
    // Sprites waiting to have their slot written at the next build.
    size_t pendingSlotWrites() const { return dirty_.size(); }
    // Builds the render list without drawing (benchmarks and tests): the per-frame items again, the
    // slots of the sprites that changed (all of them when the camera's view did), then the order.
    void BuildRenderList();

    // Messages from the Android side: queued from any thread, delivered at the start of a frame to
    // the active object with that name. Unknown objects or methods are logged and dropped.
    void SendMessage(const std::string& objectName, const std::string& method, const std::string& text);
    // Delivers at once (tests); returns true when a component handled it.
    bool DeliverMessage(const std::string& objectName, const std::string& method, const std::string& text);

    // Hooks run after the routines each frame (the tween engine lives here).
    int AddAfterUpdateHook(std::function<void()> hook);
    void RemoveAfterUpdateHook(int id);

    void AddFixedStepper(FixedStepper* s);
    void RemoveFixedStepper(FixedStepper* s);

    Camera* mainCamera = nullptr;
    bool inFrame() const { return inFrame_; }

    // Internals used by GameObject / Component.
    void RegisterUpdate(Component* c);
    void UnregisterUpdate(Component* c);
    void RegisterRenderer(Renderer* r);
    void UnregisterRenderer(Renderer* r);
    void ReleaseParkedSlot(Renderer* r);
    void MarkRendererDirty(RetainedRenderer* r);
    void QueueDestroy(GameObject* obj);
    // An object freed before the queue is flushed (its scene went first) leaves the queue.
    void ForgetQueuedDestroy(GameObject* obj);
    RoutineHandle StartRoutine(Component* host, Routine r);
    void StopRoutine(RoutineHandle h);
    void StopRoutines(Component* host);
    size_t routineCount() const;

private:
    void RunFixedSteps();
    void RunUpdates();
    void RunRoutines();
    void RunLateUpdates();
    void DropIfIdle(Component* c, size_t slot);
    void FlushDestroyQueue();
    void Compact();
    void WriteSlot(RetainedRenderer* r, const Affine2* worldToPixels);

    static Engine* current_;
    std::vector<Component*> updates_;
    std::vector<Renderer*> renderers_;         // collected every frame, in registration order
    std::vector<RetainedRenderer*> retained_;  // with a slot, in no particular order
    std::vector<RetainedRenderer*> dirty_;     // slots to write before the next frame is drawn
    std::uint64_t rendererSequence_ = 0;
    // The camera view the slots were last written for.
    bool slotsHadCamera_ = false;
    Affine2 slotsWorldToPixels_{};
    std::vector<GameObject*> destroyQueue_;
    std::vector<FixedStepper*> steppers_;
    std::vector<FixedStepper*> stepperScratch_;
    struct Hook {
        int id;
        std::function<void()> fn;
    };
    std::vector<Hook> afterUpdate_;
    int nextHook_ = 1;

    struct RunningRoutine {
        std::uint64_t id;
        Component* host;
        Routine::Handle handle;
        bool stopped = false;
    };
    void MarkStopped(RunningRoutine& e);
    std::vector<RunningRoutine> routines_;
    std::uint64_t nextRoutine_ = 1;
    bool runningRoutines_ = false;

    struct Message {
        std::string object, method, text;
    };
    std::mutex messagesMutex_;
    std::vector<Message> messages_;

    RenderList renderList_;
    NullRenderBackend nullRender_;
    RenderBackend* renderBackend_ = &nullRender_;
    NullAudioBackend nullAudio_;
    AudioBackend* audio_ = &nullAudio_;
    bool inFrame_ = false;
    bool updatesDirty_ = false;
    bool redrawRequested_ = true;
    std::uint64_t drawnDigest_ = 0;
    long long framesDrawn_ = 0, framesSkipped_ = 0;
};

}  // namespace pinfall
