#pragma once
// The add-lives popup page: the lives count on a big heart, the time to the next life (or the full mark),
// and one extra life for a rewarded video watched to the end (allowed above the maximum). Any caller
// can open it with Show and learn whether a life was added; closing it, or a video closed early,
// adds nothing and calls nothing back.
//
// The dialog slides up from hidePos over a fading dim layer (0.3 s of game time each way). The page
// counts as open (IsOpened) while its canvas is on. Owned by the page controller's object; the
// references are set by BuildAddLivesPanel before the page wakes.
#include <functional>
#include <memory>

#include "engine/Math.h"
#include "framework/pages/UIController.h"
#include "framework/pages/UIPage.h"
#include "framework/services/AudioService.h"
#include "framework/tween/Tween.h"

namespace pinfall {

class Button;
class Image;
class Text;
class RectTransform;
class LivesStatus;
struct RewardAdCloseData;

class UIAddLivesPanel : public UIPage, public IPopupWindow {
public:
    static constexpr float ANIMATION_DURATION = 0.3f;

    RectTransform* panel = nullptr;
    Vec3 hidePos{0, -2000, 0};
    Image* backgroundImage = nullptr;
    Button* button = nullptr;
    Button* closeButton = nullptr;
    Button* BackButton() const override { return closeButton; }
    GameObject* timerObject = nullptr;
    GameObject* fullObject = nullptr;
    Text* livesAmountText = nullptr;
    Text* timeText = nullptr;
    AudioClip lifeRecievedAudio;  // optional

    // Whether the page controller has this page.
    static bool Exists();
    // Opens the panel; `onPanelClosed(true)` follows a life added. Without the page it answers
    // false at once.
    static void Show(std::function<void(bool)> onPanelClosed);

    void Init() override;
    void PlayShowAnimation() override;
    void PlayHideAnimation() override;
    bool IsOpened() const override;

    void OnStatusChanged(const LivesStatus& status);
    void OnCloseButtonClicked();
    void OnButtonClick();

    Vec3 showPos() const { return showPos_; }
    Color backColor() const { return backColor_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnRewardAdClosed(const RewardAdCloseData& data);

    Vec3 showPos_{};
    Color backColor_{0, 0, 0, 0.3f};
    std::function<void(bool)> panelClosed_;
    TweenCase colorTween_, moveTween_;
    int subscription_ = 0;
};

// Builds the panel as a page under the page controller's object (call before UIController::Init,
// or add it with AddPage afterwards).
UIAddLivesPanel* BuildAddLivesPanel(GameObject* pagesParent);

}  // namespace pinfall
