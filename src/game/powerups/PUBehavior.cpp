/*
 * Counts a booster's time down and keeps the armed and redraw state that boosters share. Arming
 * and disarming mark the button dirty before listeners are told.
 */
#include "game/powerups/PUBehavior.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/Time.h"
#include "framework/text/Localization.h"
#include "game/powerups/PUSettings.h"

namespace pinfall {

PUTimer::PUTimer(float duration, std::function<void()> onCompleted)
    : duration(duration), isActive(true), onCompleted_(std::move(onCompleted)) {}

// The timer turns inactive and the callback moves to a local before it runs, so the callback fires
// once and may drop the timer: no member is touched afterwards.
void PUTimer::Advance(float seconds) {
    if (!isActive) return;
    elapsed += seconds;
    if (elapsed < duration) return;
    isActive = false;
    if (auto done = std::move(onCompleted_)) done();
}

// A zero duration counts as finished; an overshooting last step can push the share above 1.
float PUTimer::State() const {
    return duration > 0 ? elapsed / duration : 1.0f;
}

std::string PUTimer::Seconds() const {
    const float left = duration - elapsed;
    // "F0" rounds half away from zero; a remaining -0.2 reads "0", not "-0".
    return fmt::format("{}", static_cast<long>(std::lround(std::max(0.0f, left))));
}

void PUTimer::Disable() {
    isActive = false;
    onCompleted_ = nullptr;
}

void PUBehavior::OnSelected() {
    isSelected = true;
    isDirty = true;
    SelectStateChanged.Invoke(true);
}

void PUBehavior::OnDeselected() {
    isSelected = false;
    isDirty = true;
    SelectStateChanged.Invoke(false);
}

std::string PUBehavior::GetFloatingMessage() const {
    if (!settings || settings->floatingMessage.empty()) return {};
    return Tr(settings->floatingMessage);
}

}  // namespace pinfall
