#pragma once
// The level-failed page, shown when the countdown ran out: revive (a rewarded video watched to the end
// gives a fresh countdown on the same board), replay the level from the start (costs the life at
// stake, or opens the add-lives panel when none is left) or go back to the menu. It shows the lives
// indicator and pulses the revive button.
//
// Owned by the page controller's object; the references are set by BuildUIGameOver. Durations are
// seconds of scaled game time, except the pulse, which runs on unscaled time. The page acts on its
// buttons and on a video report only while it is displayed, so a press during the fade-out or a
// report that arrives after the player has moved on changes nothing.
#include <memory>

#include "framework/pages/UIAnimations.h"
#include "framework/pages/UIPage.h"
#include "framework/tween/Tween.h"

namespace pinfall {

class Button;
class Text;
class RectTransform;
class LivesIndicator;

class UIGameOver : public UIPage {
public:
    // The string-table id of the revive's extra time, "+{0}s" with the seconds.
    static constexpr const char* ADDITIONAL_TIME_FORMAT = "failed.extratime";

    RectTransform* safeAreaRectTransform = nullptr;
    Text* additionalTimeText = nullptr;
    Button* menuButton = nullptr;
    Button* replayButton = nullptr;
    Button* reviveButton = nullptr;
    UIScaleAnimation levelFailed;
    UIFadeAnimation backgroundFade;
    UIScaleAnimation menuButtonScalable;
    UIScaleAnimation replayButtonScalable;
    UIScaleAnimation reviveButtonScalable;
    LivesIndicator* livesIndicator = nullptr;

    ~UIGameOver() override;

    void Init() override;
    void PlayShowAnimation() override;
    void PlayHideAnimation() override;

    void ReviveButton();
    void ReviveCallback(bool watchedRV);
    void ReplayButton();
    void MenuButton();

    // The seconds as the extra time's placeholder: a decimal number without trailing zeros (30 → "30").
    static std::string FormatAdditionalTime(float seconds);
    bool IsPulsing() const { return continuePingPongCase.IsActive(); }

private:
    TweenCase continuePingPongCase;
    TweenCase showCase_, hideCase_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Builds the page (inactive canvas, registered by the page controller's Init) under the page
// controller's object.
UIGameOver* BuildUIGameOver(GameObject* uiControllerObject);

}  // namespace pinfall
