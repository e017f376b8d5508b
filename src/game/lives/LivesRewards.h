#pragma once
// Reward items a reward holder hands out: extra lives (allowed above the maximum) and a period of
// infinite lives. Both sit on the holder's object; the text labels are optional and show what the
// reward gives.
#include <string>

#include "framework/services/Reward.h"

namespace pinfall {

class Text;

class LivesReward : public Reward {
public:
    int livesAmount = 1;
    Text* amountText = nullptr;

    void Init() override;
    void ApplyReward() override;
};

class LivesInfiniteModeReward : public Reward {
public:
    float durationInMinutes = 60;
    Text* durationText = nullptr;
    // The string-table id of the duration pattern ("{hh}hrs"), filled by FormatDuration.
    std::string durationFormat = "reward.infinitelives";

    void Init() override;
    void ApplyReward() override;
};

// Fills a duration pattern: "{hh}" is the whole number of hours, "{mm}" the minutes and "{ss}" the
// seconds within it; anything else is kept as written. 60 minutes with "{hh}hrs" read "1hrs".
std::string FormatDuration(double minutes, const std::string& format);

}  // namespace pinfall
