/*
 * Ties a countdown to a delayed callback, and holds the shared booster state whose changes mark
 * the button for redrawing and tell the listeners.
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
    : duration(duration), startTime(Time::time()), isActive(true) {
    delayTweenCase = Tween::DelayedCall(duration, std::move(onCompleted));
}

PUTimer::~PUTimer() {
    // Without this the callback could still fire after the timer is gone.
    delayTweenCase.Kill();
}

float PUTimer::State() const {
    // A duration of zero counts as fully elapsed, which avoids a division by zero; the share is
    // not capped at 1.
    return duration > 0 ? (Time::time() - startTime) / duration : 1.0f;
}

std::string PUTimer::Seconds() const {
    // With 2.5 seconds left this gives "3", with 0.4 it gives "0".
    const float left = duration - (Time::time() - startTime);
    // "F0" rounds half away from zero; a remaining -0.2 reads "0", not "-0".
    return fmt::format("{}", static_cast<long>(std::lround(std::max(0.0f, left))));
}

void PUTimer::Disable() {
    isActive = false;
    delayTweenCase.Kill();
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
