#pragma once
// The in-game offer to restart the current stage, for ReplayStageCost coins or for a rewarded video
// (any close report restarts it, watched to the end or not). While it is open the countdown is held:
// paused from Show until the panel has slid out again. It reports itself to the page controller's
// popup registry, and counts as open while its canvas is on.
//
// A component on its own canvas under the in-game page; the references are set by BuildReplayPopup.
// Once Hide has started (the panel sliding out), the choices do nothing more, so a second press or a
// late video report cannot charge twice or restart the stage twice. Slides take 0.3 s of scaled game
// time; the panel rests at anchored (0, 0) and waits at (0, −2000).
#include <memory>

#include "framework/pages/UIAnimations.h"
#include "framework/pages/UIController.h"

namespace pinfall {

class Button;
class Canvas;
class Image;
class Text;
class RectTransform;

class ReplayPopupBehavior : public Component, public IPopupWindow {
public:
    static constexpr float ANIMATION_DURATION = 0.3f;

    Canvas* canvas = nullptr;
    Image* fadeImage = nullptr;
    RectTransform* panel = nullptr;
    Button* adButton = nullptr;
    Button* coinsButton = nullptr;
    Text* coinsText = nullptr;
    Button* exitButton = nullptr;
    Button* BackButton() const override { return exitButton; }

    ~ReplayPopupBehavior() override;

    void Show();
    void Hide();
    void OnAdsButtonClicked();
    void OnCoinsButtonClicked();

    bool IsOpened() const override;
    // Open and not sliding out.
    bool IsAcceptingChoices() const { return IsOpened() && !closing_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Choices are taken while open and the level is in play.
    bool TakesChoices() const;
    void RestartStage();
    UISlideAnimation slide_;
    bool closing_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Builds the offer under the in-game page (its canvas off until Show) and, when `parent` lies under a
// UIGame, points that page's replay button at Show.
ReplayPopupBehavior* BuildReplayPopup(GameObject* parent);

}  // namespace pinfall
