/*
 * Draws the booster bar and turns presses on its buttons into calls on PUController.
 * BuildPowerUpsBar creates the bar and its item template, Initialise makes one button per
 * behaviour, and the level and stage calls then show, lock or reset those buttons. A button keeps
 * no amount of its own: Redraw reads the settings and the behaviour afresh, prompted by the
 * controller or by a dirty behaviour seen in Update. While a booster's timer runs, a coroutine on
 * its button draws the time left and mirrors it on the gameplay countdown.
 */
#include "game/powerups/PUUIController.h"

#include <fmt/format.h>

#include "engine/Mesh.h"
#include "engine/Time.h"
#include "framework/services/AudioService.h"
#include "framework/services/HapticsService.h"
#include "framework/text/Localization.h"
#include "framework/ui/Button.h"
#include "framework/ui/Image.h"
#include "framework/ui/LayoutGroup.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIStyle.h"
#include "game/lives/LivesArt.h"
#include "game/powerups/PUArt.h"
#include "game/powerups/PUBehavior.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUSettings.h"
#include "game/powerups/PUUIPanels.h"
#include "game/ui/UIGame.h"

namespace pinfall {

namespace {

// Looked up at each use instead of being stored; without a game page it gives null, and
// SetFreezeFill then does nothing.
TimerVisualiser* Countdown() {
    UIGame* page = UIGame::Instance();
    return page ? page->GameplayTimer() : nullptr;
}

void SetFreezeFill(float f) {
    if (TimerVisualiser* clock = Countdown()) clock->SetFreezeFillAmount(f);
}

// Accepts null, so a button may be built without some of its badges or overlays.
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace

// ---------------------------------------------------------------- one button

void PUUIBehavior::Awake() {
    if (!button) button = GetComponent<Button>();
    if (button) button->AddListener([this] { OnButtonClicked(); });
}

void PUUIBehavior::OnDestroy() {
    // Both tweens drive transforms of this button and must not outlive it.
    bounce_.Kill();
    popIn_.Kill();
}

void PUUIBehavior::Initialise(PUBehavior* powerUpBehavior) {
    behavior_ = powerUpBehavior;
    settings_ = powerUpBehavior->Settings();
    ApplyVisuals();
    Redraw();
    // Starts hidden; Activate brings the button up at a level start.
    gameObject()->SetActive(false);
    isActive_ = false;
}

void PUUIBehavior::ApplyVisuals() {
    if (iconImage) {
        // The mesh is built for the image's current width, so a later resize needs this call
        // again.
        iconImage->mesh = pu_art::IconMesh(settings_->icon, iconImage->rectTransform()->size().x);
        iconImage->SetColor(Color::White());
    }
    if (backgroundImage) backgroundImage->SetColor(settings_->backgroundColor);
    if (rimImage) rimImage->SetColor(settings_->backgroundColor.Scaled(0.72f));
}

void PUUIBehavior::Redraw() {
    const int amount = settings_->Amount();
    Show(amountContainerObject, amount >= 1);
    // Anything below 1 shows the purchase badge, including the -1 of a record never set up.
    Show(amountPurchaseObject, amount < 1);
    if (amount >= 1 && amountText) amountText->SetText(fmt::format("{}", amount));
    // The flag keeps the many redraws during one freeze from starting a second routine beside the
    // running one.
    if (auto timer = behavior_->GetTimer(); timer && !isTimerActive_)
        timerRoutine_ = StartRoutine(TimerRoutine(timer));
    if (settings_->visualiseActiveState) RedrawBusyVisuals(behavior_->IsBusy());
    if (behavior_->IsSelectable()) Show(selectedOutlineObject, behavior_->IsSelected());
    behavior_->OnRedrawn();
}

void PUUIBehavior::RedrawBusyVisuals(bool state) {
    Show(busyStateVisualsObject, state);
}

// Follows the timer until it ends, redrawing on every second frame. The fill is the share of time
// left: at State 0.25 it is 0.75, and the same value goes to the gameplay countdown. The timer is
// taken by value, so the coroutine's frame shares ownership across its waits even if the behaviour
// lets go of it.
Routine PUUIBehavior::TimerRoutine(std::shared_ptr<PUTimer> timer) {
    isTimerActive_ = true;
    Show(timerObject, true);
    if (timerBackground) timerBackground->SetFillAmount(1);
    if (timerText) timerText->SetText(timer->Seconds());
    // Dims the icon so that the seconds can be read over it.
    if (iconImage) iconImage->SetColor(Color{1, 1, 1, 0.3f});
    while (timer->IsActive()) {
        co_await NextFrame{};
        co_await NextFrame{};
        const float f = 1 - timer->State();
        if (timerBackground) timerBackground->SetFillAmount(f);
        SetFreezeFill(f);
        if (timerText) timerText->SetText(timer->Seconds());
        // An empty fill ends the display even if the timer still reports itself active.
        if (timerBackground && timerBackground->fillAmount() <= 0) break;
    }
    Show(timerObject, false);
    if (iconImage) iconImage->SetColor(Color::White());
    isTimerActive_ = false;
    // Dropping the handle keeps StopTimerRoutine from stopping a routine that has already run out.
    timerRoutine_ = {};
}

// Stopping cuts the routine off at a wait, so its closing lines never run. The caller has to hide
// the timer, restore the icon and clear isTimerActive_ itself, as OnStageStarted and
// OnLevelFinished do.
void PUUIBehavior::StopTimerRoutine() {
    if (timerRoutine_) StopRoutine(timerRoutine_);
    timerRoutine_ = {};
}

void PUUIBehavior::SetBlockState(int levelNumber) {
    // The required level itself is open: with 5, level 4 shows the lock and level 5 does not.
    isLocked_ = levelNumber < settings_->requiredLevel;
    Show(lockStateObject, isLocked_);
    Show(defaultElementsObjects, !isLocked_);
    if (isLocked_ && lockText)
        lockText->SetLocalized("booster.locked", {fmt::format("{}", settings_->requiredLevel)});
}

void PUUIBehavior::Activate() {
    isActive_ = true;
    gameObject()->SetActive(true);
    // An earlier pop-in still running would go on writing the scale that is reset on the next
    // line.
    popIn_.Kill();
    transform()->SetLocalScale({0, 0, 1});
    popIn_ = Tween::DoScale(transform(), 1.0f, 0.3f).SetEasing(Ease::BackOut);
    Redraw();
}

void PUUIBehavior::Disable() {
    // Clearing the flag is what sets this apart from HidePanels: ShowPanels will not bring the
    // button back, only Activate does.
    isActive_ = false;
    gameObject()->SetActive(false);
}

void PUUIBehavior::OnStageStarted() {
    // A freeze lasts to the end of its stage: the next stage's countdown starts again full and
    // running, so the freeze ends with it, and so does its picture on the button (a fill still
    // running down, or one a later redraw would start again, would tell the player something untrue).
    if (behavior_->GetTimer()) behavior_->ResetBehavior();
    // With no routine running the button has nothing to restore, but the countdown's freeze fill
    // is cleared all the same.
    if (!isTimerActive_) {
        SetFreezeFill(0);
        return;
    }
    // Stopped before the fill is zeroed, or its next pass could write the old share back.
    StopTimerRoutine();
    SetFreezeFill(0);
    Show(timerObject, false);
    if (iconImage) iconImage->SetColor(Color::White());
    isTimerActive_ = false;
}

void PUUIBehavior::OnLevelFinished() {
    // Unlike at a stage start, a button without a running routine leaves the countdown's fill
    // untouched.
    if (!isTimerActive_) return;
    StopTimerRoutine();
    SetFreezeFill(0);
    Show(timerObject, false);
    if (iconImage) iconImage->SetColor(Color::White());
    isTimerActive_ = false;
}

void PUUIBehavior::OnButtonClicked() {
    if (isLocked_) return;
    // Tested before the busy state, so a player who has just spent the last unit can buy more
    // while that booster is still running.
    if (settings_->Amount() <= 0) {
        // Whatever is armed is put down first, so no booster stays waiting for a board tap behind
        // the purchase panel.
        PUController::UnselectPowerUp();
        AudioService::PlaySound(AudioService::Clips().buttonSound, 1, 1);
        // The button has no reference to its bar and reaches the panel through the controller's
        // static state.
        if (PUUIController* bar = PUController::PowerUpsUIController())
            if (bar->powerUpPurchasePanel) bar->powerUpPurchasePanel->Show(settings_);
        return;
    }
    if (behavior_->IsBusy()) return;
    const bool done = behavior_->IsSelectable() ? PUController::SelectPowerUp(settings_->type)
                                                : PUController::UsePowerUp(settings_->type);
    // False also when the press put an armed booster down, so that press gives no sound or bounce,
    // only the haptic below.
    if (done) {
        AudioService::PlaySound(AudioService::Clips().buttonSound, 1, 1);
        if (bounceTarget) {
            // A bounce from a quick earlier press is dropped first, so two tweens never pull at
            // the same scale.
            bounce_.Kill();
            bounce_ = Tween::PushScale(bounceTarget, {1.12f, 1.12f, 1}, {1, 1, 1}, 0.1f, 0.18f, Ease::QuadOut,
                                       Ease::BackOut);
        }
    }
    HapticsService::PlayMedium();
}

// ---------------------------------------------------------------- the bar

void PUUIController::Initialise(PUController* powerUpController) {
    powerUpController_ = powerUpController;
    rectTransform_ = GetComponent<RectTransform>();
    if (floatingTextRectTransform) {
        // The resting place and width are taken once here; every message starts from them, even
        // when the one before was cut off halfway up.
        defaultFloatingTextPosition_ = floatingTextRectTransform->anchoredPosition();
        defaultFloatingTextWidth_ = floatingTextRectTransform->size().x;
    }
    // Buttons of an earlier call go first, so initialising again doesn't double the bar.
    for (PUUIBehavior* old : uiBehaviors_) GameObject::Destroy(old->gameObject());
    uiBehaviors_.clear();
    for (PUBehavior* behavior : PUController::ActivePowerUps()) {
        GameObject* item = itemTemplate(containerTransform->gameObject());
        // The template must put a PUUIBehavior on the root of the object it returns, since the
        // result is used unchecked.
        auto* button = item->GetComponent<PUUIBehavior>();
        uiBehaviors_.push_back(button);
        button->Initialise(behavior);
    }
    if (powerUpPurchasePanel) powerUpPurchasePanel->Init();
}

// Catches changes in a behaviour that no controller call announces, at the cost of one flag test
// per button and frame.
void PUUIController::Update() {
    for (PUUIBehavior* button : uiBehaviors_)
        if (button->Behavior()->IsDirty()) button->Redraw();
}

void PUUIController::RedrawPanels() {
    for (PUUIBehavior* button : uiBehaviors_) button->Redraw();
}

void PUUIController::OnLevelStarted(int levelNumber) {
    std::vector<PUSettings*> introduce;
    for (PUUIBehavior* button : uiBehaviors_) {
        // A booster whose behaviour is inactive is taken off the bar for this level and not
        // introduced either.
        if (!button->Behavior()->IsActive()) {
            button->Disable();
            continue;
        }
        button->Activate();
        button->SetBlockState(levelNumber);
        PUSettings* s = button->Settings();
        // Only the exact level introduces a booster: one that requires level 5 is collected at 5,
        // not at 6, and not on a replay once its record says unlocked. A required level of 0 means
        // it needs no introduction.
        if (s->requiredLevel != 0 && s->requiredLevel == levelNumber && !s->IsUnlocked())
            introduce.push_back(s);
    }
    // Boosters that open on the same level go to the panel together, in bar order.
    if (!introduce.empty() && powerUpUnlockPanel) powerUpUnlockPanel->Show(std::move(introduce));
}

void PUUIController::OnStageStarted() {
    for (PUUIBehavior* button : uiBehaviors_) button->OnStageStarted();
}

void PUUIController::OnLevelFinished() {
    for (PUUIBehavior* button : uiBehaviors_) {
        if (!button->Behavior()->IsActive()) continue;
        // The reset comes first, so that the closing Redraw shows the behaviour's state after it.
        button->Behavior()->ResetBehavior();
        button->OnLevelFinished();
        button->Redraw();
    }
}

void PUUIController::OnPowerUpUsed(PUBehavior* powerUpBehavior) {
    // Redraws the whole bar, not only the button of the booster used.
    RedrawPanels();
    const std::string message = powerUpBehavior->GetFloatingMessage();
    if (!message.empty()) SpawnFloatingText(message);
}

void PUUIController::SpawnFloatingText(const std::string& text) {
    if (!floatingTextRectTransform || !floatingText) return;
    // One label serves all messages. The old rise must end here, or it would go on moving the
    // label and hide the new text when it completes.
    floatingTextTweenCase_.Kill();
    GameObject* o = floatingTextRectTransform->gameObject();
    o->SetActive(true);
    floatingText->SetText(text);
    // Set after the text, because the preferred height depends on it; the width stays fixed.
    floatingTextRectTransform->SetSize({defaultFloatingTextWidth_, floatingText->preferredHeight()});
    floatingTextRectTransform->SetAnchoredPosition(defaultFloatingTextPosition_);
    // Rises 50 units over floatingTextDelay seconds, from 420 to 470 in the bar built below, then
    // hides the label.
    floatingTextTweenCase_ =
        Tween::DoAnchoredPosition(floatingTextRectTransform, defaultFloatingTextPosition_ + Vec2{0, 50},
                                  floatingTextDelay)
            .SetEasing(floatingTextEasing)
            .OnComplete([o] { o->SetActive(false); });
}

// Hides the objects but leaves each button's active flag, from which ShowPanels knows what to
// bring back.
void PUUIController::HidePanels() {
    for (PUUIBehavior* button : uiBehaviors_) button->gameObject()->SetActive(false);
}

void PUUIController::ShowPanels() {
    for (PUUIBehavior* button : uiBehaviors_)
        if (button->IsActive()) button->gameObject()->SetActive(true);
}

// Null when no button has this type; with a type listed twice, the first button is found.
PUUIBehavior* PUUIController::GetPanel(PUType puType) const {
    for (PUUIBehavior* button : uiBehaviors_)
        if (button->Settings()->type == puType) return button;
    return nullptr;
}

void PUUIController::HidePanel(PUType puType) {
    if (PUUIBehavior* button = GetPanel(puType)) button->gameObject()->SetActive(false);
}

void PUUIController::ShowPanel(PUType puType) {
    // A button that Disable took off for this level stays hidden.
    if (PUUIBehavior* button = GetPanel(puType); button && button->IsActive())
        button->gameObject()->SetActive(true);
}

// ---------------------------------------------------------------- layout

namespace {

using namespace ui_style;

// Diameters of the face and of a badge in canvas units. The ring, the shades, the icon and the
// badge offsets are worked out from them.
constexpr float kButton = 196;
constexpr float kBadge = 72;

Image* Disc(GameObject* parent, const char* name, float d, Color c) {
    Image* img = MakeImage(parent, name, {d, d}, c, ImageShape::Circle);
    // Decorative discs must not catch the press meant for the button beneath.
    img->raycastTarget = false;
    return img;
}

// An empty layer as large as its parent, so that everything put in it can be switched on and off
// as one object.
RectTransform* Group(GameObject* parent, const char* name) {
    RectTransform* rt = CreateUIObject(name, parent);
    rt->Stretch();
    return rt;
}

// One booster button: the styled round face with its rim, the icon, the badges, the overlays.
GameObject* BarButton(GameObject* parent) {
    RectTransform* root = CreateUIObject("Power Up Button", parent);
    // 220 by 236 units, wider than the face so that neighbours keep room for ring and badges.
    root->SetSize({kButton + 24, kButton + 40});
    StyledButton b = MakeRoundButton(root->gameObject(), "", ButtonStyle::Blue, kButton);
    b.rect->SetAnchoredPosition({0, 8});
    auto* item = root->gameObject()->AddComponent<PUUIBehavior>();
    // The press is taken by the whole button area; the styled button's own component stays for
    // its look and press feedback, the click goes to the booster's handler.
    item->button = b.button;
    b.button->AddListener([item] { item->OnButtonClicked(); });
    item->backgroundImage = b.face;
    // Without a rim at this path rimImage stays null, and ApplyVisuals leaves out its tint.
    if (GameObject* rim = b.rect->gameObject()->FindChild("Visual/Rim"))
        item->rimImage = rim->GetComponent<Image>();
    // The bounce scales the styled button, apart from its pressed squeeze and the bar's pop-in.
    item->bounceTarget = b.rect->transform();
    GameObject* face = b.face->gameObject();

    // Selection ring round the face, under everything else.
    Image* ring = MakeMeshImage(
        b.rect->gameObject(), "Selected Outline", {kButton + 36, kButton + 36},
        std::make_shared<const Mesh>(shapes::Ring((kButton + 36) * 0.5f, kButton * 0.5f + 2, 64)));
    // The ring spans radius 100 to 116: it starts 2 units outside the face's own 98 and is 16
    // wide.
    ring->SetColor(Color::FromHex("#FFE066"));
    ring->transform()->SetAsFirstSibling();
    item->selectedOutlineObject = ring->gameObject();
    ring->gameObject()->SetActive(false);

    RectTransform* defaults = Group(face, "Default Elements");
    item->defaultElementsObjects = defaults->gameObject();
    // Has no mesh yet; ApplyVisuals supplies it once the booster is known. The side is 196 × 0.56,
    // about 110 units.
    item->iconImage =
        MakeMeshImage(defaults->gameObject(), "Icon", {kButton * 0.56f, kButton * 0.56f}, nullptr);

    // Freeze overlay: darker face, a radial fill for the time left, the seconds over it.
    RectTransform* busy = Group(face, "Busy");
    Disc(busy->gameObject(), "Shade", kButton, Color{0.05f, 0.1f, 0.2f, 0.35f});
    item->busyStateVisualsObject = busy->gameObject();
    busy->gameObject()->SetActive(false);
    RectTransform* timer = Group(face, "Timer");
    Image* fill = Disc(timer->gameObject(), "Fill", kButton * 0.86f, Color{1, 1, 1, 0.35f});
    // The radial method makes SetFillAmount sweep the disc like a clock face.
    fill->fillMethod = FillMethod::Radial;
    item->timerBackground = fill;
    // A starting text only; TimerRoutine writes the real seconds before the group is used.
    item->timerText = MakeText(timer->gameObject(), "10", 84, {kButton, kButton});
    item->timerObject = timer->gameObject();
    timer->gameObject()->SetActive(false);

    // Badges at the upper right: the amount, or "+" inviting a purchase.
    const Vec2 badgeAt{kButton * 0.36f, kButton * 0.36f};
    // An offset of 70.56 on both axes puts the badge's centre about 99.8 from the middle, right at
    // the face's edge of 98. Both badges share the spot because Redraw shows one or the other, and
    // both belong to the default elements, so a locked button hides them.
    Image* amount = Disc(defaults->gameObject(), "Amount", kBadge, Color::White());
    amount->rectTransform()->SetAnchoredPosition(badgeAt);
    // 10 less in diameter leaves a white border 5 units wide.
    Disc(amount->gameObject(), "Inner", kBadge - 10, kRed);
    item->amountText = MakeText(amount->gameObject(), "2", 44, {kBadge, kBadge});
    item->amountContainerObject = amount->gameObject();
    Image* plus = Disc(defaults->gameObject(), "Purchase", kBadge, Color::White());
    plus->rectTransform()->SetAnchoredPosition(badgeAt);
    Disc(plus->gameObject(), "Inner", kBadge - 10, kGreen);
    MakeMeshImage(plus->gameObject(), "Plus", {34, 34}, lives_art::PlusMesh(34, 10));
    item->amountPurchaseObject = plus->gameObject();

    // Not reached yet: the face darkened, a padlock and the level on a pill.
    RectTransform* lock = Group(face, "Lock");
    Disc(lock->gameObject(), "Shade", kButton, Color{0.1f, 0.12f, 0.2f, 0.45f});
    Image* padlock = MakeMeshImage(lock->gameObject(), "Padlock", {86, 86}, pu_art::LockMesh(86));
    padlock->rectTransform()->SetAnchoredPosition({0, 18});
    Image* pill = MakePanel(lock->gameObject(), {kButton * 0.96f, 56}, kPanel.WithAlpha(0.92f), 28);
    pill->raycastTarget = false;
    // Centred at -94, just above the face's lower edge at -98, so the pill hangs partly over it.
    pill->rectTransform()->SetAnchoredPosition({0, -kButton * 0.5f + 4});
    item->lockText = MakeText(pill->gameObject(), "LEVEL 1", 36, {kButton * 0.96f, 56});
    item->lockStateObject = lock->gameObject();
    lock->gameObject()->SetActive(false);
    return root->gameObject();
}

}  // namespace

PUUIController* BuildPowerUpsBar(GameObject* safeArea, GameObject* pageRoot) {
    RectTransform* bar = CreateUIObject("Power Ups Bar", safeArea);
    // Anchor and pivot both sit at the bottom centre, so the bar's lower edge stays 110 units
    // above that of the safe area on every screen height.
    bar->SetAnchors({0.5f, 0}, {0.5f, 0});
    bar->SetPivot({0.5f, 0});
    bar->SetSize({1040, 250});
    bar->SetAnchoredPosition({0, 110});
    auto* layout = bar->gameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->childAlignment = LayoutAlign::MiddleCenter;
    // Four buttons of 220 with three gaps of 30 take 970 of the bar's 1040 units; a fifth would
    // need 1220.
    layout->spacing = 30;
    auto* controller = bar->gameObject()->AddComponent<PUUIController>();
    controller->containerTransform = bar;
    // Only stored here; the buttons come into being when the controller's Initialise calls it for
    // each behaviour.
    controller->itemTemplate = [](GameObject* parent) { return BarButton(parent); };

    // A child of the safe area rather than the bar, so the layout group doesn't line it up with
    // the buttons.
    Text* floating = MakeText(safeArea, "", 64, {900, 90}, Color::FromHex("#BDEBFF"));
    RectTransform* frt = floating->rectTransform();
    frt->SetAnchors({0.5f, 0}, {0.5f, 0});
    // Above the bar, whose top edge lies at 110 + 250 = 360.
    frt->SetAnchoredPosition({0, 420});
    frt->gameObject()->SetName("Floating Text");
    frt->gameObject()->SetActive(false);
    controller->floatingTextRectTransform = frt;
    controller->floatingText = floating;

    controller->powerUpPurchasePanel = BuildPurchasePanel(pageRoot);
    controller->powerUpUnlockPanel = BuildUnlockPanel(pageRoot);
    return controller;
}

}  // namespace pinfall
