#pragma once
// The booster bar of the in-game page: one round button per booster in the database's order, showing
// the booster's icon and owned amount, a "+" badge at 0 (a press then opens the purchase panel), a
// lock with "LEVEL {0}" before the booster's level, a busy overlay, the armed outline and the
// freeze's remaining seconds. It also floats the used booster's message above itself and owns the
// purchase and unlock panels. Canvas units of the 1080×1920 reference; seconds of scaled game time.
// The bar lives on the in-game page (UIGame::powerUpsUIController); the manager initialises it.
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "framework/pool/Pool.h"
#include "framework/tween/Tween.h"
#include "game/data/PUPrice.h"

namespace pinfall {

class Button;
class Image;
class Text;
class RectTransform;
class PUBehavior;
class PUController;
class PUSettings;
class PUTimer;
class PUUIPurchasePanel;
class PUUIUnlockPanel;

class PUUIBehavior : public Component {
public:
    Image* backgroundImage = nullptr;
    Image* rimImage = nullptr;  // the face's darker lower edge, tinted with it
    Image* iconImage = nullptr;
    GameObject* defaultElementsObjects = nullptr;
    GameObject* amountContainerObject = nullptr;
    Text* amountText = nullptr;
    GameObject* amountPurchaseObject = nullptr;
    GameObject* busyStateVisualsObject = nullptr;
    GameObject* selectedOutlineObject = nullptr;
    GameObject* timerObject = nullptr;
    Text* timerText = nullptr;
    Image* timerBackground = nullptr;
    GameObject* lockStateObject = nullptr;
    Text* lockText = nullptr;
    Transform* bounceTarget = nullptr;
    Button* button = nullptr;

    PUBehavior* Behavior() const { return behavior_; }
    PUSettings* Settings() const { return settings_; }
    bool IsActive() const { return isActive_; }
    bool IsLocked() const { return isLocked_; }
    bool IsTimerActive() const { return isTimerActive_; }

    void Initialise(PUBehavior* powerUpBehavior);
    void Redraw();
    virtual void ApplyVisuals();
    void SetBlockState(int levelNumber);
    void Activate();
    void Disable();
    void OnLevelStarted(int) {}
    void OnStageStarted();
    void OnLevelFinished();
    void OnButtonClicked();
    virtual void RedrawBusyVisuals(bool state);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Routine TimerRoutine(std::shared_ptr<PUTimer> timer);
    void StopTimerRoutine();
    PUBehavior* behavior_ = nullptr;
    PUSettings* settings_ = nullptr;
    bool isTimerActive_ = false;
    RoutineHandle timerRoutine_;
    bool isActive_ = false;
    bool isLocked_ = false;
    TweenCase bounce_;
    TweenCase popIn_;
};

class PUUIController : public Component {
public:
    RectTransform* containerTransform = nullptr;
    ObjectTemplate itemTemplate;
    RectTransform* floatingTextRectTransform = nullptr;
    Text* floatingText = nullptr;
    float floatingTextDelay = 1;
    Ease floatingTextEasing = Ease::QuartOut;
    PUUIPurchasePanel* powerUpPurchasePanel = nullptr;
    PUUIUnlockPanel* powerUpUnlockPanel = nullptr;

    PUUIPurchasePanel* PowerUpPurchasePanel() const { return powerUpPurchasePanel; }
    PUUIUnlockPanel* PowerUpUnlockPanel() const { return powerUpUnlockPanel; }
    const std::vector<PUUIBehavior*>& UIBehaviors() const { return uiBehaviors_; }

    void Initialise(PUController* powerUpController);
    void OnLevelStarted(int levelNumber);
    void OnStageStarted();
    void OnLevelFinished();
    void OnPowerUpUsed(PUBehavior* powerUpBehavior);
    void RedrawPanels();
    void SpawnFloatingText(const std::string& text);
    void HidePanels();
    void ShowPanels();
    void HidePanel(PUType puType);
    void ShowPanel(PUType puType);
    PUUIBehavior* GetPanel(PUType puType) const;

protected:
    void Update() override;

private:
    PUController* powerUpController_ = nullptr;
    std::vector<PUUIBehavior*> uiBehaviors_;
    float defaultFloatingTextWidth_ = 0;
    Vec2 defaultFloatingTextPosition_{};
    TweenCase floatingTextTweenCase_;
    RectTransform* rectTransform_ = nullptr;
};

// Builds the bar along the bottom of the in-game page's safe area, with both panels on the page.
PUUIController* BuildPowerUpsBar(GameObject* safeArea, GameObject* pageRoot);

}  // namespace pinfall
