/*
 * Hands reward amounts to LivesSystem, writes them on optional labels and fills duration patterns.
 */
#include "game/lives/LivesRewards.h"

#include <cmath>

#include <fmt/format.h>

#include "framework/text/Localization.h"
#include "framework/ui/Text.h"
#include "game/lives/LivesSystem.h"

namespace pinfall {

void LivesReward::Init() {
    if (amountText) amountText->SetText(fmt::format("{}", livesAmount));
}

void LivesReward::ApplyReward() {
    // The true lets the count pass the maximum: 5 of 5 plus 1 gives 6.
    LivesSystem::AddLife(livesAmount, true);
}

void LivesInfiniteModeReward::Init() {
    if (durationText) durationText->SetText(FormatDuration(durationInMinutes, Tr(durationFormat)));
}

void LivesInfiniteModeReward::ApplyReward() {
    // Has no effect while infinite mode is already on; the running period is not extended.
    LivesSystem::EnableInfiniteMode(static_cast<double>(durationInMinutes) * 60.0);
}

std::string FormatDuration(double minutes, const std::string& format) {
    const TimeSpan span = TimeSpan::FromSeconds(minutes * 60.0);
    // Total hours, not hours within a day: 1500 minutes read 25.
    const long long hours = span.ticks / TICKS_PER_HOUR;
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size();) {
        const std::string_view rest = std::string_view(format).substr(i);
        if (rest.starts_with("{hh}")) {
            out += fmt::format("{}", hours);
        } else if (rest.starts_with("{mm}")) {
            out += fmt::format("{}", std::abs(span.Minutes()));
        } else if (rest.starts_with("{ss}")) {
            out += fmt::format("{}", std::abs(span.Seconds()));
        } else {
            out += format[i++];
            continue;
        }
        // All three placeholders are four characters long; other text was copied one character at
        // a time above.
        i += 4;
    }
    return out;
}

}  // namespace pinfall
