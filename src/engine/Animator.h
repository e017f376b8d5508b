#pragma once
// A small animation state machine. A controller lists states (a clip of fixed length in seconds that
// either loops or moves on to a next state when it ends) and trigger transitions (from a state, or
// from any state, to another). Each state's playback speed is multiplied by a float parameter when
// it names one. Clips may carry events at normalised times that are delivered to listeners, and a
// sampling function that poses the object (the screw's lift, for example).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace pinfall {

struct AnimatorState {
    std::string name;
    float length = 1.0f;  // seconds at speed 1
    bool loop = false;
    std::string next;            // state entered when a non-looping clip ends ("" stays at the end)
    std::string speedParameter;  // float parameter scaling the speed ("" = 1)
    struct Event {
        float normalizedTime;
        std::string function;
    };
    std::vector<Event> events;
    // Poses the object for a normalised time in 0..1.
    std::function<void(GameObject&, float)> sample;
    // The pose does not change with time: it is sampled once on entering, and a looping clip
    // without events then lets the animator rest until a trigger or Play.
    bool holdsPose = false;
};

struct AnimatorTransition {
    std::string from;  // "" = any state
    std::string trigger;
    std::string to;
};

struct AnimatorController {
    std::string entry;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    const AnimatorState* Find(const std::string& name) const;
};

class Animator : public Component {
public:
    explicit Animator(std::shared_ptr<const AnimatorController> controller = nullptr);
    void SetController(std::shared_ptr<const AnimatorController> controller);

    // Names are looked up as given: setting a parameter or trigger the animator already has makes
    // no string.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetFloat(std::string_view name, float v);
    float GetFloat(std::string_view name) const;
    // Jumps to a state at a normalised time.
    void Play(const std::string& state, float normalizedTime = 0);
    const std::string& currentState() const { return state_; }
    float normalizedTime() const { return time_; }
    float speed = 1.0f;

    // Animation events: listeners get the event's function name.
    using EventListener = std::function<void(const std::string&)>;
    int AddEventListener(EventListener l);
    void RemoveEventListener(int id);

    // Advances by dt seconds (the engine calls this every frame with scaled time).
    void Advance(float dt);
    // Nothing can change until a trigger, Play or a new controller: the engine stops calling it
    // (a looping clip that holds its pose, or a clip that ended with no next state).
    bool resting() const { return resting_; }

protected:
    void Awake() override;
    void Update() override;

private:
    void Enter(const std::string& state, float t);
    void ConsumeTriggers();
    void Rest();
    void Wake();
    std::shared_ptr<const AnimatorController> controller_;
    std::string state_;
    const AnimatorState* current_ = nullptr;
    float time_ = 0;
    bool resting_ = false;
    std::map<std::string, float, std::less<>> floats_;
    std::vector<std::string> triggers_;
    std::map<int, EventListener> listeners_;
    int nextListener_ = 1;
};

}  // namespace pinfall
