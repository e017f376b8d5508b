#include "engine/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace pinfall {

Engine* Engine::current_ = nullptr;

TimeState& Time::S() {
    static TimeState fallback;
    return Engine::Current() ? Engine::Current()->time : fallback;
}

Engine::Engine() {
    current_ = this;
    scenes.active_ = std::make_unique<Scene>("Empty");
}

Engine::~Engine() {
    // Tear everything down while this engine is still current, so destructors can unregister.
    scenes.UnloadActive();
    if (scenes.survivors_) scenes.survivors_->DestroyAll();
    scenes.survivors_.reset();
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    if (current_ == this) current_ = nullptr;
}

Engine* Engine::Current() {
    return current_;
}
Engine& Engine::Get() {
    assert(current_ && "no engine");
    return *current_;
}

void Engine::LoadSceneNow(const std::string& name) {
    scenes.LoadNow(name);
}

void Engine::Frame(float dt) {
    inFrame_ = true;
    if (dt < 0) dt = 0;
    time.frameCount++;
    time.unscaledDeltaTime = dt;
    time.unscaledTime += dt;
    time.realtimeSinceStartup += dt;
    time.deltaTime = std::min(dt, time.maximumDeltaTime) * time.timeScale;
    time.time += time.deltaTime;

    // Messages from the Android side.
    std::vector<Message> msgs;
    {
        std::lock_guard<std::mutex> lock(messagesMutex_);
        msgs.swap(messages_);
    }
    for (auto& m : msgs) DeliverMessage(m.object, m.method, m.text);

    RunFixedSteps();
    RunUpdates();
    RunRoutines();
    for (size_t i = 0; i < afterUpdate_.size(); ++i) {
        auto fn = afterUpdate_[i].fn;  // a hook may remove itself
        if (fn) fn();
    }
    RunLateUpdates();
    FlushDestroyQueue();
    Compact();
    if (!scenes.pending_.empty()) {
        std::string next = scenes.pending_;
        scenes.LoadNow(next);
        FlushDestroyQueue();
        Compact();
    }
    if (renderEnabled) {
        BuildRenderList();
        const std::uint64_t digest = renderList_.Digest();
        if (redrawRequested_ || !skipUnchangedFrames || digest != drawnDigest_) {
            renderBackend_->Draw(renderList_);
            drawnDigest_ = digest;
            redrawRequested_ = false;
            ++framesDrawn_;
        } else {
            ++framesSkipped_;
        }
    } else {
        // Whatever the backend shows now is older than the game's state.
        redrawRequested_ = true;
    }
    input.EndFrame();
    inFrame_ = false;
}

void Engine::RunFixedSteps() {
    float fdt = time.fixedDeltaTime;
    if (fdt <= 0) return;
    int steps = 0;
    while (time.fixedTime + fdt <= time.time + 1e-9) {
        if (++steps > 50) {
            // Too far behind (a long hitch): drop the backlog rather than spiral.
            time.fixedTime = time.time;
            break;
        }
        time.fixedTime += fdt;
        time.inFixedStep = true;
        size_t n = updates_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = updates_[i];
            if (!c || !c->started_ || (c->baseCallbacks_ & Component::kBaseFixedUpdate)) continue;
            c->FixedUpdate();
            DropIfIdle(c, i);
        }
        // A stepper may remove others (or itself) while stepping; the copy is reused, not made anew.
        stepperScratch_.assign(steppers_.begin(), steppers_.end());
        for (auto* s : stepperScratch_)
            if (std::find(steppers_.begin(), steppers_.end(), s) != steppers_.end()) s->FixedStep(fdt);
        time.inFixedStep = false;
        fdt = time.fixedDeltaTime;  // may change inside a step
        if (fdt <= 0) break;
    }
}

void Engine::RunUpdates() {
    size_t n = updates_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updates_[i];
        if (!c) continue;
        if (!c->started_) {
            c->started_ = true;
            c->Start();
            if (updates_[i] != c) continue;  // disabled or destroyed during Start
        }
        if (c->baseCallbacks_ & Component::kBaseUpdate) continue;
        c->Update();
        DropIfIdle(c, i);
    }
}

void Engine::DropIfIdle(Component* c, size_t slot) {
    // Only the base versions ran: nothing for this component to do each frame.
    if (c->baseCallbacks_ == Component::kNoCallbacks && updates_[slot] == c) UnregisterUpdate(c);
}

void Engine::RunLateUpdates() {
    size_t n = updates_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updates_[i];
        if (!c || !c->started_ || (c->baseCallbacks_ & Component::kBaseLateUpdate)) continue;
        c->LateUpdate();
        DropIfIdle(c, i);
    }
}

void Engine::RunRoutines() {
    runningRoutines_ = true;
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        if (routines_[i].stopped) continue;
        Routine::Handle h = routines_[i].handle;
        bool done = Routine::Step(h);
        if (done) MarkStopped(routines_[i]);  // index stays valid: entries are only appended here
    }
    runningRoutines_ = false;
    // Sweep finished and stopped routines.
    size_t w = 0;
    for (size_t r = 0; r < routines_.size(); ++r) {
        if (routines_[r].stopped) {
            routines_[r].handle.destroy();
        } else {
            routines_[w++] = routines_[r];
        }
    }
    routines_.resize(w);
}

RoutineHandle Engine::StartRoutine(Component* host, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return {};
    std::uint64_t id = nextRoutine_++;
    routines_.push_back({id, host, h, false});
    if (host) ++host->routines_;
    bool done = Routine::Begin(h);
    if (done) {
        for (auto& e : routines_)
            if (e.id == id) MarkStopped(e);
        return {};
    }
    // It may have been stopped from inside its own first run.
    for (auto& e : routines_)
        if (e.id == id) return e.stopped ? RoutineHandle{} : RoutineHandle{id};
    return {};
}

void Engine::StopRoutine(RoutineHandle h) {
    if (!h) return;
    for (auto& e : routines_)
        if (e.id == h.id) MarkStopped(e);
}

void Engine::StopRoutines(Component* host) {
    // Most components never run a routine: they need no look through the list.
    if (!host || host->routines_ == 0) return;
    for (auto& e : routines_)
        if (e.host == host) {
            MarkStopped(e);
            e.host = nullptr;
        }
}

void Engine::MarkStopped(RunningRoutine& e) {
    if (e.stopped) return;
    e.stopped = true;
    if (e.host) --e.host->routines_;
}

size_t Engine::routineCount() const {
    size_t n = 0;
    for (auto& e : routines_) n += !e.stopped;
    return n;
}

void Engine::RegisterUpdate(Component* c) {
    if (c->updateSlot_ >= 0) return;
    if (c->started_ && c->baseCallbacks_ == Component::kNoCallbacks) return;  // started, nothing per frame
    c->updateSlot_ = static_cast<int>(updates_.size());
    updates_.push_back(c);
}

void Engine::UnregisterUpdate(Component* c) {
    if (c->updateSlot_ < 0) return;
    if (c->updateSlot_ < static_cast<int>(updates_.size()) && updates_[c->updateSlot_] == c)
        updates_[c->updateSlot_] = nullptr;
    c->updateSlot_ = -1;
    updatesDirty_ = true;
}

void Engine::RegisterRenderer(Renderer* r) {
    r->sequence_ = rendererSequence_++;
    if (!r->retained_) {
        renderers_.push_back(r);
        return;
    }
    auto* rr = static_cast<RetainedRenderer*>(r);
    if (rr->parkedSlot_ != RenderList::kNoSlot) {
        rr->slot_ = rr->parkedSlot_;
        rr->parkedSlot_ = RenderList::kNoSlot;
        renderList_.UnparkSlot(rr->slot_, rr->sequence_);
    } else {
        rr->slot_ = renderList_.AddSlot(rr->sequence_);
    }
    rr->listIndex_ = static_cast<int>(retained_.size());
    retained_.push_back(rr);
    MarkRendererDirty(rr);
}

void Engine::UnregisterRenderer(Renderer* r) {
    if (!r->retained_) {
        auto it = std::find(renderers_.begin(), renderers_.end(), r);
        if (it != renderers_.end()) *it = nullptr;
        updatesDirty_ = true;
        return;
    }
    auto* rr = static_cast<RetainedRenderer*>(r);
    if (rr->slot_ == RenderList::kNoSlot) return;
    // Pooled sprites go and come back all the time: the slot waits for this one.
    renderList_.ParkSlot(rr->slot_);
    rr->parkedSlot_ = rr->slot_;
    rr->slot_ = RenderList::kNoSlot;
    if (rr->dirtyIndex_ >= 0) {
        // Taken off the list, not left as a gap: with rendering off (a headless run) the list is
        // never emptied, and pooled sprites come and go all the time.
        RetainedRenderer* lastDirty = dirty_.back();
        dirty_[static_cast<size_t>(rr->dirtyIndex_)] = lastDirty;
        lastDirty->dirtyIndex_ = rr->dirtyIndex_;
        dirty_.pop_back();
    }
    rr->dirtyIndex_ = -1;
    // The order of the slot renderers does not matter: the last takes the freed place.
    RetainedRenderer* last = retained_.back();
    retained_[static_cast<size_t>(rr->listIndex_)] = last;
    last->listIndex_ = rr->listIndex_;
    retained_.pop_back();
    rr->listIndex_ = -1;
}

void Engine::ReleaseParkedSlot(Renderer* r) {
    renderList_.RemoveSlot(r->parkedSlot_);
    r->parkedSlot_ = RenderList::kNoSlot;
}

void Engine::MarkRendererDirty(RetainedRenderer* r) {
    if (r->slot_ == RenderList::kNoSlot || r->dirtyIndex_ >= 0) return;
    r->dirtyIndex_ = static_cast<int>(dirty_.size());
    dirty_.push_back(r);
}

void Engine::WriteSlot(RetainedRenderer* r, const Affine2* worldToPixels) {
    if (RenderItem* item = renderList_.BeginWrite(r->slot_))
        renderList_.EndWrite(r->slot_, r->WriteItem(*item, worldToPixels));
}

void Engine::Compact() {
    if (!updatesDirty_) return;
    updatesDirty_ = false;
    size_t w = 0;
    for (size_t r = 0; r < updates_.size(); ++r) {
        if (!updates_[r]) continue;
        updates_[r]->updateSlot_ = static_cast<int>(w);
        updates_[w++] = updates_[r];
    }
    updates_.resize(w);
    renderers_.erase(std::remove(renderers_.begin(), renderers_.end(), nullptr), renderers_.end());
}

void Engine::QueueDestroy(GameObject* obj) {
    destroyQueue_.push_back(obj);
}

void Engine::ForgetQueuedDestroy(GameObject* obj) {
    std::erase(destroyQueue_, obj);
}

void Engine::FlushDestroyQueue() {
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        // Objects under a parent that is itself queued go with that parent; decide before freeing.
        std::vector<GameObject*> tops;
        for (auto* o : queue) {
            bool underQueued = false;
            for (GameObject* p = o->parent(); p; p = p->parent())
                if (p->destroyed()) underQueued = true;
            if (!underQueued) tops.push_back(o);
        }
        for (auto* o : tops) GameObject::DestroyImmediate(o);
    }
}

void Engine::BuildRenderList() {
    renderList_.Clear();
    renderList_.width = screenWidth;
    renderList_.height = screenHeight;
    if (mainCamera) {
        renderList_.clearTop = mainCamera->backgroundTop;
        renderList_.clearBottom = mainCamera->backgroundBottom;
    }
    size_t n = renderers_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!renderers_[i]) continue;
        renderList_.SetSequence(renderers_[i]->sequence_);
        renderers_[i]->Collect(renderList_);
    }

    // A new view (the camera moved or zoomed, the screen changed size, the camera came or went)
    // puts every sprite somewhere else; otherwise only the changed ones are written.
    Camera* cam = mainCamera;
    Affine2 view = cam ? cam->WorldToPixels() : Affine2{};
    const Affine2* worldToPixels = cam ? &view : nullptr;
    const Affine2& was = slotsWorldToPixels_;
    bool sameView = (cam != nullptr) == slotsHadCamera_ &&
                    (!cam || (view.a == was.a && view.b == was.b && view.tx == was.tx && view.c == was.c &&
                              view.d == was.d && view.ty == was.ty));
    slotsHadCamera_ = cam != nullptr;
    slotsWorldToPixels_ = view;
    if (!sameView) {
        for (RetainedRenderer* r : retained_) WriteSlot(r, worldToPixels);
    } else {
        // Writing a slot moves nothing, so the list cannot grow under the loop. The renderers and
        // transforms a few ahead are asked for early: they are scattered and mostly cold.
        constexpr size_t kAhead = 4;
        const size_t count = dirty_.size();
        for (size_t i = 0; i < count; ++i) {
            if (i + 2 * kAhead < count) __builtin_prefetch(dirty_[i + 2 * kAhead]);
            if (i + kAhead < count) __builtin_prefetch(dirty_[i + kAhead]->transform());
            WriteSlot(dirty_[i], worldToPixels);
        }
    }
    for (RetainedRenderer* r : dirty_) r->dirtyIndex_ = -1;
    dirty_.clear();
    renderList_.Sort();
}

void Engine::SendMessage(const std::string& objectName, const std::string& method, const std::string& text) {
    std::lock_guard<std::mutex> lock(messagesMutex_);
    messages_.push_back({objectName, method, text});
}

bool Engine::DeliverMessage(const std::string& objectName, const std::string& method,
                            const std::string& text) {
    GameObject* o = GameObject::Find(objectName);
    if (!o) {
        Log::Warning("SendMessage: no active object named \"{}\" for {}", objectName, method);
        return false;
    }
    if (!o->SendMessage(method, text)) {
        Log::Warning("SendMessage: \"{}\" has no receiver for {}", objectName, method);
        return false;
    }
    return true;
}

int Engine::AddAfterUpdateHook(std::function<void()> hook) {
    int id = nextHook_++;
    afterUpdate_.push_back({id, std::move(hook)});
    return id;
}
void Engine::RemoveAfterUpdateHook(int id) {
    afterUpdate_.erase(
        std::remove_if(afterUpdate_.begin(), afterUpdate_.end(), [&](auto& h) { return h.id == id; }),
        afterUpdate_.end());
}

void Engine::AddFixedStepper(FixedStepper* s) {
    steppers_.push_back(s);
}
void Engine::RemoveFixedStepper(FixedStepper* s) {
    steppers_.erase(std::remove(steppers_.begin(), steppers_.end(), s), steppers_.end());
}

}  // namespace pinfall
