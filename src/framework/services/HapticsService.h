#pragma once
// The haptics service: short vibration pulses for presses and screw moves, switchable by the player.
// The enabled flag is kept in the engine preferences under "Haptics.Enabled" (on when absent);
// switching it raises StateChanged(enabled). Desktop builds have no vibrator, so a pulse is a debug
// log line ("[Haptics]: light pulse"); the pulses played are counted for tests.
//
// A component of the module initializer's object and the static Instance() while it lives; the
// static calls do nothing without it.
#include <array>

#include "engine/Object.h"
#include "framework/services/CallbackList.h"

namespace pinfall {

enum class HapticType { Light = 0, Medium = 1 };

class HapticsService : public Component {
public:
    static constexpr const char* PREFERENCE_KEY = "Haptics.Enabled";

    HapticsService();
    ~HapticsService() override;

    static HapticsService* Instance() { return instance_; }

    // Nothing happens while haptics are off.
    static void Play(HapticType type);
    static void PlayLight() { Play(HapticType::Light); }
    static void PlayMedium() { Play(HapticType::Medium); }

    static bool IsEnabled();
    static void SetEnabled(bool enabled);
    static CallbackList<bool>& StateChanged();

    // Pulses of a type played since the service was created.
    static int PlayedCount(HapticType type);

private:
    static HapticsService* instance_;
    bool enabled_ = true;
    std::array<int, 2> played_{0, 0};
    CallbackList<bool> stateChanged_;
};

}  // namespace pinfall
