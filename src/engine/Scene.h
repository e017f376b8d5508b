#pragma once
// Scenes are built by registered builder functions and own their root objects. Loading a scene
// destroys the objects of the current one, except objects marked to survive scene loads, which the
// engine keeps in a scene of their own.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace pinfall {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_.items(); }

    // Runs once when the scene is unloaded, after its objects are destroyed (the physics world of the
    // game scene is torn down here).
    std::vector<std::function<void()>> onUnload;

private:
    friend class GameObject;
    friend class Engine;
    friend class SceneManager;
    void DestroyAll();
    std::string name_;
    ObjectList roots_;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    void Register(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }
    bool Has(const std::string& name) const { return builders_.count(name) > 0; }
    // Loads at the end of the current frame (at once when no frame is running).
    void LoadScene(const std::string& name);
    Scene* active() const { return active_.get(); }
    Scene* survivors() const { return survivors_.get(); }
    const std::string& pending() const { return pending_; }

private:
    friend class Engine;
    void LoadNow(const std::string& name);
    void UnloadActive();
    std::map<std::string, Builder> builders_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> survivors_ = std::make_unique<Scene>("DontDestroyOnLoad");
    std::string pending_;
};

}  // namespace pinfall
