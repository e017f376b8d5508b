/*
 * Feeds scripted taps into the engine's input at their game time. The constructor sorts them, and
 * BeforeFrame takes the next one that is due, finds its element on screen and taps the centre;
 * next_ marks how far the list has been worked through.
 */
#include "app/HostTaps.h"

#include "engine/Input.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/UIInput.h"

namespace pinfall {

// The last @ splits the text, so "a@b@2" is "a@b" at 2 seconds. The negated comparison also
// refuses NaN.
bool ParseHostTap(const std::string& text, HostTap& out) {
    const size_t at = text.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 == text.size()) return false;
    const std::string time = text.substr(at + 1);
    char* end = nullptr;
    const double seconds = std::strtod(time.c_str(), &end);
    if (end == time.c_str() || *end != 0 || !(seconds >= 0)) return false;
    out = {text.substr(0, at), seconds};
    return true;
}

HostTaps::HostTaps(std::vector<HostTap> taps) : taps_(std::move(taps)) {
    // Stable, so taps with equal times keep their command-line order.
    std::stable_sort(taps_.begin(), taps_.end(),
                     [](const HostTap& a, const HostTap& b) { return a.seconds < b.seconds; });
}

// The 1e-9 lets a tap at 1.5 s fire when summed frame steps come out a hair below 1.5.
void HostTaps::BeforeFrame(Engine& engine, double gameSeconds) {
    // One tap a frame: a press and its release are one frame's input.
    if (Done() || taps_[next_].seconds > gameSeconds + 1e-9) return;
    // Moved on before the tap is tried, so a missing element is not looked for again.
    const HostTap& tap = taps_[next_++];
    if (tap.name == BACK_BUTTON) {
        Log::Info("host: back button at {:.2f} s", gameSeconds);
        engine.input.FeedKey(kKeyBack);
        return;
    }
    RectTransform* target = UIInput::FindShown(tap.name);
    Canvas* canvas = target && target->canvas() ? target->canvas()->drawingCanvas() : nullptr;
    if (!canvas) {
        Log::Error("host: --tap: no \"{}\" on screen at {:.2f} s", tap.name, gameSeconds);
        failed_ = true;
        return;
    }
    Log::Info("host: tap on \"{}\" at {:.2f} s", tap.name, gameSeconds);
    engine.input.FeedTap(canvas->WorldToScreen(target->WorldCenter()));
}

}  // namespace pinfall
