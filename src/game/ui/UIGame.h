#pragma once
// The page shown while a level is played: the level label, the coin counter, pause and replay
// buttons, the stage markers, the countdown clock, the stage-complete cover, a hint box and the
// no-more-moves indicator, plus a hidden development panel (F1 on the desktop). It holds no game
// logic: the level controller and the obstruction checker drive it through IGameView.
// Layout in canvas units of the 1080×1920 reference.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/pages/UIAnimations.h"
#include "framework/pages/UIPage.h"
#include "framework/pool/Pool.h"
#include "framework/tween/Tween.h"
#include "game/flow/GameView.h"
#include "game/lives/LocalDateTime.h"

namespace pinfall {

class Button;
class CanvasGroup;
class Image;
class Text;
class RectTransform;
class UICurrencyPanel;
class GameplayTimer;
class UIConfetti;
class PUUIController;

// The level label, shared by the in-game page and the main menu. It sits in the top bar in a level
// and under the lives and coins on the menu (anchored positions from the top centre of the screen).
class UILevelNumberText : public Component {
public:
    // The string-table id of the level label, "LEVEL {0}" with the displayed number.
    static constexpr const char* LEVEL_LABEL = "game.level";
    static constexpr int SORT_ORDER = 11;
    static constexpr Vec2 IN_GAME_POSITION{0, -120};
    static UILevelNumberText* instance() { return instance_; }
    static bool IsDisplayed() { return isDisplayed_; }
    UIScaleAnimation& UIScalableObject() { return scalable_; }

    static void Show(bool immediately);
    static void Hide(bool immediately);
    static void UpdateLevelNumber(int number);
    static void Place(Vec2 anchoredPosition);
    static Text* levelNumberText() { return text_; }

    ~UILevelNumberText() override;

protected:
    void Awake() override;

private:
    static UILevelNumberText* instance_;
    static Text* text_;
    static bool isDisplayed_;
    UIScaleAnimation scalable_;
};

// The countdown clock ("mm:ss") with the freeze booster's fill. In the last LOW_TIME_SECONDS it
// turns red and pulses with a tick each second.
class TimerVisualiser : public Component {
public:
    static constexpr int LOW_TIME_SECONDS = 10;

    Text* timerText = nullptr;
    Image* fillImage = nullptr;
    Image* background = nullptr;  // the pill: red in the last seconds

    void Show(GameplayTimer* timer);
    void Hide();
    void SetFreezeFillAmount(float t);
    static std::string Format(TimeSpan span);
    // Under LOW_TIME_SECONDS and not yet out.
    static bool IsLowTime(TimeSpan span);
    bool ShowsLowTime() const { return lowTime_; }

    ~TimerVisualiser() override;

private:
    void Draw(TimeSpan span, bool ticked);
    GameplayTimer* timer_ = nullptr;
    TweenCase pulse_;
    Color normalColor_{};
    bool lowTime_ = false;
    int subscription_ = 0;
};

// One stage marker.
class StageBehavior : public Component {
public:
    Image* centerImage = nullptr;
    Color defaultColor;
    Color activeColor;
    void SetDefaultColor();
    void SetActiveColor();
    bool IsActiveColor() const;
};

class StagePanel {
public:
    RectTransform* containerTransform = nullptr;
    void Init(ObjectTemplate marker, ObjectTemplate spacer);
    void Spawn(int amount);
    void Activate(int index);
    void Clear();
    const std::vector<StageBehavior*>& stages() const { return stages_; }
    // The visible markers and spacers in container order: 'M' and 'S' (for tests and debugging).
    std::string Layout() const;

private:
    std::unique_ptr<Pool> markerPool_, spacerPool_;
    std::vector<StageBehavior*> stages_;
};

class MessageBox {
public:
    RectTransform* rectTransform = nullptr;
    Text* messageText = nullptr;
    // Shows a hint at the height of a board point (board units).
    void Activate(const std::string& text, Vec3 position, float fontSize);
    // Shows a hint in the top bar, over the level label (hidden meanwhile), narrowed to pass between
    // the pause and replay buttons: the whole board stays in view while a booster is armed.
    void ActivateOverTopBar(const std::string& text, float fontSize);
    // Hands the box to the tutorial overlay (no placeholder, no fade).
    void ActivateTutorial();
    void Disable();

    static constexpr Vec2 SIZE{900, 200};
    static constexpr Vec2 TOP_BAR_SIZE{640, 170};

private:
    void Resize(Vec2 size);
    void LeaveTopBar();
    TweenCase bounce_;
    bool overTopBar_ = false;
};

// The full-screen cover between stages: it calls onMaxFade once the screen is fully covered, then
// uncovers and switches itself off.
class StageCompletePopup : public Component {
public:
    static constexpr float FADE_IN = 0.35f;
    static constexpr float HOLD = 0.7f;
    static constexpr float FADE_OUT = 0.35f;

    CanvasGroup* group = nullptr;
    Text* label = nullptr;
    UIConfetti* confetti = nullptr;
    void Show(std::function<void()> onMaxFade);
    void OnMaxFade();
    void OnFadeDone();

private:
    std::function<void()> onMaxFade_;
    TweenCase case_;
};

class UIGame : public UIPage, public IGameView {
public:
    static UIGame* Instance() { return instance_; }

    UICurrencyPanel* coinsPanel = nullptr;
    UILevelNumberText* levelNumberText = nullptr;
    StagePanel stagePanel;
    TimerVisualiser* gameplayTimer = nullptr;
    CanvasGroup* noMoreMovesIndicator = nullptr;
    Button* pauseButton = nullptr;
    Button* replayButton = nullptr;
    UIFadeAnimation pauseButtonFadeAnimation;
    UIFadeAnimation replayButtonFadeAnimation;
    StageCompletePopup* stageCompletePopup = nullptr;
    PUUIController* powerUpsUIController = nullptr;
    MessageBox messageBox;
    GameObject* devOverlay = nullptr;
    RectTransform* safeAreaRectTransform = nullptr;

    // What the pause and replay buttons open; set by whoever builds those pages.
    std::function<void()> openPause;
    std::function<void()> openReplayOffer;

    TimerVisualiser* GameplayTimer() const { return gameplayTimer; }
    PUUIController* PowerUpsUIController() const { return powerUpsUIController; }
    MessageBox& GetMessageBox() { return messageBox; }

    void Init() override;
    void PlayShowAnimation() override;
    void PlayHideAnimation() override;

    // IGameView
    void UpdateLevelNumber(int levelNumber) override;
    void SpawnLevelStages(int stages) override;
    void SetActiveStage(int stageIndex) override;
    void ShowStageComplete(std::function<void()> onMaxFade) override;
    void ShowNoMoreMovesIndicator() override;
    void HideNoMoreMovesIndicator(bool instantly) override;
    void ShowCountdown(bool shown, bool introduce) override;
    // How long the word on the countdown stays in the top bar, in seconds of game time.
    static constexpr float COUNTDOWN_INTRODUCTION_SECONDS = 5.0f;
    static constexpr const char* COUNTDOWN_INTRODUCTION = "tutorial.countdown";
    void GideLevelStages() { stagePanel.Clear(); }

    void ShowPausePopUp();
    void ShowReplayPopup();
    void ActivateTutorial();

    // Development tools (hidden in play).
    void ReloadDev();
    void HideDev();
    void OnLevelInputUpdatedDev(const std::string& newLevel);
    void PrevLevelDev();
    void NextLevelDev();

    ~UIGame() override;

protected:
    void Awake() override;
    void Update() override;

private:
    void JumpToLevelDev(int displayIndex);
    static UIGame* instance_;
    TweenCase noMoreMovesCase_;
    TweenCase countdownIntroduction_;
    int coinsSubscription_ = 0;
};

// Builds the in-game page under the page controller's object.
UIGame* BuildUIGame(GameObject* uiControllerObject);

}  // namespace pinfall
