/*
 * Tears scenes down and switches between them, building each new one with the function registered
 * under its name.
 */
#include "engine/Scene.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace pinfall {

Scene::~Scene() {
    DestroyAll();
}

void Scene::DestroyAll() {
    // Notify everything first so OnDestroy handlers still see a whole scene, then free.
    for (size_t i = 0; i < roots_.slots(); ++i) {
        GameObject* o = roots_.at(i);
        if (!o) continue;
        o->destroyPending_ = true;
        o->NotifyDestroy();
    }
    while (auto last = roots_.TakeLast()) last.reset();
    // Moved out first, so a callback that adds to onUnload does not disturb this loop.
    auto callbacks = std::move(onUnload);
    onUnload.clear();
    for (auto& cb : callbacks) cb();
}

void SceneManager::LoadScene(const std::string& name) {
    auto* e = Engine::Current();
    if (e && e->inFrame()) {
        // Inside a frame only the name is kept, and a later request replaces it.
        pending_ = name;
    } else {
        LoadNow(name);
    }
}

void SceneManager::UnloadActive() {
    if (active_) {
        active_->DestroyAll();
        active_.reset();
    }
}

void SceneManager::LoadNow(const std::string& name) {
    pending_.clear();
    // Looked up before unloading, so an unknown name leaves the active scene in place.
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Log::Error("Scene \"{}\" is not registered", name);
        return;
    }
    UnloadActive();
    active_ = std::make_unique<Scene>(name);
    it->second(*active_);
}

}  // namespace pinfall
