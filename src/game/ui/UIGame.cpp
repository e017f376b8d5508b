/*
 * Builds and runs the page shown during play: the top bar, the clock, the stage markers, the
 * message box, the no-more-moves banner, the stage-complete cover and a development panel.
 * BuildUIGame creates the hierarchy and fills in the page's references; Init then subscribes to
 * currency changes and puts everything in its hidden state, and the show and hide animations open
 * and close the page. The level controller reaches the page through its static view pointer. The
 * level label is static state shared with the menu, so the page, the message box and the tutorial
 * mode all hide and restore it through the same displayed flag.
 */
#include "game/ui/UIGame.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "framework/pages/UIController.h"
#include "framework/save/SaveStore.h"
#include "framework/services/AudioService.h"
#include "framework/services/CurrencyStore.h"
#include "framework/text/Localization.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/CanvasGroup.h"
#include "framework/ui/Image.h"
#include "framework/ui/LayoutGroup.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/SafeArea.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIConfetti.h"
#include "framework/ui/UICurrencyPanel.h"
#include "framework/ui/UIStyle.h"
#include "game/flow/GameController.h"
#include "game/flow/GameplayTimer.h"
#include "game/flow/LevelController.h"
#include "game/map/MapArt.h"
#include "game/powerups/PUUIController.h"
#include "game/tutorial/TutorialCanvasController.h"
#include "game/ui/HudArt.h"
#include "game/ui/ResultPagesArt.h"

namespace pinfall {

using namespace ui_style;

// ---------------------------------------------------------------- UILevelNumberText

UILevelNumberText* UILevelNumberText::instance_ = nullptr;
// Cached beside the instance so that the static methods can reach the text directly; both are set
// in Awake and cleared together.
Text* UILevelNumberText::text_ = nullptr;
bool UILevelNumberText::isDisplayed_ = false;

void UILevelNumberText::Awake() {
    instance_ = this;
    // The Text has to be on the same object already, which is why BuildUIGame adds this component
    // to the finished label.
    text_ = GetComponent<Text>();
    scalable_ = UIScaleAnimation(transform());
}

UILevelNumberText::~UILevelNumberText() {
    // Only the current instance clears the statics. A label destroyed after a newer one has
    // awakened must not wipe the newer one's pointers.
    if (instance_ == this) {
        instance_ = nullptr;
        text_ = nullptr;
        isDisplayed_ = false;
    }
}

void UILevelNumberText::Show(bool immediately) {
    // The flag makes repeated calls harmless: a label that counts as displayed does not start its
    // pop-in again.
    if (!instance_ || isDisplayed_) return;
    isDisplayed_ = true;
    if (text_) text_->SetEnabled(true);
    instance_->scalable_.Show(1.05f, 0.5f, 0, immediately);
}

void UILevelNumberText::Hide(bool immediately) {
    if (!instance_) return;
    if (!isDisplayed_) {
        // Never shown yet (the menu at start): make sure it is not drawn either.
        if (immediately && text_) text_->SetEnabled(false);
        return;
    }
    // An immediate hide drops the flag at once, so a Show right after it takes effect. An animated
    // hide leaves it set until the callback below, which also stops the text from being drawn.
    if (immediately) isDisplayed_ = false;
    instance_->scalable_.Hide(1.05f, 0.5f, 0, immediately, [] {
        isDisplayed_ = false;
        if (text_) text_->SetEnabled(false);
    });
}

void UILevelNumberText::Place(Vec2 anchoredPosition) {
    if (text_) text_->rectTransform()->SetAnchoredPosition(anchoredPosition);
}

void UILevelNumberText::UpdateLevelNumber(int number) {
    // Passes the text id and the number separately, so the label holds a localized text with an
    // argument and not a finished string.
    if (text_) text_->SetLocalized(LEVEL_LABEL, {std::to_string(number)});
}

// ---------------------------------------------------------------- TimerVisualiser

std::string TimerVisualiser::Format(TimeSpan span) {
    // "{0:mm\:ss}": minutes and seconds of the span, hours dropped.
    return fmt::format("{:02}:{:02}", span.Minutes(), span.Seconds());
}

// Both bounds are strict: a span of exactly LOW_TIME_SECONDS is not low yet, and zero is not low
// any more, so at 00:00 the background returns to its normal colour and no tick sounds.
bool TimerVisualiser::IsLowTime(TimeSpan span) {
    return span.TotalSeconds() > 0 && span.TotalSeconds() < LOW_TIME_SECONDS;
}

// `ticked` is true for changes reported by the timer and false for the first drawing in Show, so
// opening the clock in its last seconds turns it red without a sound or a beat.
void TimerVisualiser::Draw(TimeSpan span, bool ticked) {
    if (timerText) timerText->SetText(Format(span));
    const bool low = IsLowTime(span);
    if (background && low != lowTime_) {
        // The normal colour is read at the moment the clock turns red, while the background still
        // has it. Reading it on the way back would store the red.
        if (!lowTime_) normalColor_ = background->color();
        background->SetColor(low ? Color::FromHex("#E63946") : normalColor_);
    }
    // Updated only after the comparison above, which needs the previous state to see the change.
    lowTime_ = low;
    if (!low || !ticked) return;
    // Each of the last seconds: a tick and a beat of the clock.
    AudioService::PlaySound(AudioService::Clips().tick, 1, 1);
    // A beat cut short would leave the clock partly enlarged, so the scale goes back to 1 before
    // the next one. A beat grows to 1.18 in 0.12 s and shrinks back in 0.3 s, 0.42 s in all.
    pulse_.Kill();
    transform()->SetLocalScale({1, 1, 1});
    pulse_ =
        Tween::PushScale(transform(), {1.18f, 1.18f, 1}, {1, 1, 1}, 0.12f, 0.3f, Ease::QuadOut, Ease::QuadIn);
}

void TimerVisualiser::Show(GameplayTimer* timer) {
    // Both PlayShowAnimation and ShowCountdown can call Show for the same timer. Without dropping
    // the earlier subscription each change would be drawn, and ticked, twice.
    if (timer_ && subscription_) timer_->OnTimeSpanChanged.Remove(subscription_);
    timer_ = timer;
    gameObject()->SetActive(true);
    // With no timer the clock still appears, keeping the text it had.
    if (!timer_) return;
    subscription_ = timer_->OnTimeSpanChanged.Add([this](TimeSpan s) { Draw(s, true); });
    // Draws the current value now, because the subscription only brings later changes.
    Draw(timer_->CurrentTimeSpan(), false);
}

void TimerVisualiser::Hide() {
    pulse_.Kill();
    // The killed pulse may have stopped halfway; the next Show has to start from the plain size.
    transform()->SetLocalScale({1, 1, 1});
    gameObject()->SetActive(false);
    if (timer_ && subscription_) timer_->OnTimeSpanChanged.Remove(subscription_);
    // A zero id marks that nothing is subscribed, so a second Hide, or the destructor, removes
    // nothing. timer_ and lowTime_ are kept: a clock hidden while red gets its colour back from
    // the first Draw that is not low.
    subscription_ = 0;
}

TimerVisualiser::~TimerVisualiser() {
    // The level controller's timer may already be gone at scene teardown.
    if (timer_ && subscription_ && LevelController::GetGameplayTimer() == timer_)
        timer_->OnTimeSpanChanged.Remove(subscription_);
}

// Drives the radial fill of the clock face: 0 leaves it empty, as it is built, and 1 fills the
// whole circle.
void TimerVisualiser::SetFreezeFillAmount(float t) {
    if (fillImage) fillImage->SetFillAmount(t);
}

// ---------------------------------------------------------------- stage markers

void StageBehavior::SetDefaultColor() {
    if (centerImage) centerImage->SetColor(defaultColor);
}
void StageBehavior::SetActiveColor() {
    if (centerImage) centerImage->SetColor(activeColor);
}
bool StageBehavior::IsActiveColor() const {
    // The state is read back from the drawn colour; no separate flag is kept, so the idle and
    // active colours must differ for the answer to mean anything.
    return centerImage && centerImage->color() == activeColor;
}

// Needs containerTransform to be set, and has to run before Spawn, which uses both pools without
// checking them.
void StagePanel::Init(ObjectTemplate marker, ObjectTemplate spacer) {
    GameObject* c = containerTransform->gameObject();
    markerPool_ = std::make_unique<Pool>("Stage Marker", std::move(marker), c);
    spacerPool_ = std::make_unique<Pool>("Stage Spacer", std::move(spacer), c);
}

void StagePanel::Clear() {
    if (markerPool_) markerPool_->ReturnToPoolEverything();
    if (spacerPool_) spacerPool_->ReturnToPoolEverything();
    // With the list empty, an Activate that comes before the next Spawn is ignored.
    stages_.clear();
}

// Lays out a marker per stage with spacers between them: 3 stages give marker, spacer, marker,
// spacer, marker. Zero or a negative amount leaves the row empty.
void StagePanel::Spawn(int amount) {
    Clear();
    stages_.assign(static_cast<size_t>(std::max(0, amount)), nullptr);
    for (int i = 0; i < amount; ++i) {
        GameObject* m = markerPool_->GetPooledObject();
        // Pooled objects come back in whatever order they had under the container. Moving each one
        // to the end as it is taken makes the row follow the loop.
        m->transform()->SetAsLastSibling();
        auto* stage = m->GetComponent<StageBehavior>();
        // A reused marker may still have the active colour from an earlier level.
        stage->SetDefaultColor();
        stages_[static_cast<size_t>(i)] = stage;
        if (i + 1 < amount) spacerPool_->GetPooledObject()->transform()->SetAsLastSibling();
    }
    // A level with a single stage has no progress to show, so its marker is hidden. It stays in
    // the list, so Activate(0) remains valid.
    if (amount == 1) stages_[0]->gameObject()->SetActive(false);
}

// Colours one marker and leaves the others alone, so the stages already passed stay lit. An index
// outside the row is ignored.
void StagePanel::Activate(int index) {
    if (index >= 0 && index < static_cast<int>(stages_.size()))
        stages_[static_cast<size_t>(index)]->SetActiveColor();
}

// Describes the visible row as a string, M for a marker and S for a spacer: three stages read
// "MSMSM". Inactive children are skipped, so a single stage reads as an empty string.
std::string StagePanel::Layout() const {
    std::string out;
    Transform* t = containerTransform->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* o = t->GetChild(i)->gameObject();
        if (!o->activeSelf()) continue;
        out += o->GetComponent<StageBehavior>() ? 'M' : 'S';
    }
    return out;
}

// ---------------------------------------------------------------- message box

void MessageBox::Activate(const std::string& text, Vec3 position, float fontSize) {
    if (!rectTransform) return;
    // If the box was lying over the top bar, this first gives it back its normal size and returns
    // the level label.
    LeaveTopBar();
    messageText->SetText(text);
    messageText->fontSize = fontSize;
    // position is on the board: its height on screen, in the canvas's units, is where the box goes.
    float y = position.y;
    // Converts the board point to screen and then to canvas space and keeps only the height.
    // Without a main camera or a canvas the given y is used as it is.
    Canvas* canvas = rectTransform->canvas();
    if (Camera* cam = Camera::main(); cam && canvas)
        y = canvas->ScreenToWorld(cam->WorldToScreen({position.x, position.y})).y;
    Vec3 p = rectTransform->transform()->position();
    // Only y changes, so the box keeps the horizontal place it was built with.
    rectTransform->transform()->SetPosition({p.x, y, p.z});
    rectTransform->gameObject()->SetActive(true);
    // The earlier bounce is stopped before the scale is set, or two tweens would write the same
    // scale.
    bounce_.Kill();
    rectTransform->transform()->SetLocalScale({0.8f, 0.8f, 1});
    bounce_ = Tween::DoScale(rectTransform->transform(), 1.0f, 0.35f).SetEasing(Ease::BackOut);
}

void MessageBox::ActivateOverTopBar(const std::string& text, float fontSize) {
    Text* label = UILevelNumberText::levelNumberText();
    if (!rectTransform || !label) return;
    // Activate comes first because it undoes any earlier top bar placement. Its zero position has
    // no lasting effect: the height is replaced below by that of the level label.
    Activate(text, {}, fontSize);
    Resize(TOP_BAR_SIZE);
    Vec3 p = rectTransform->transform()->position();
    rectTransform->transform()->SetPosition({p.x, label->transform()->position().y, p.z});
    if (UILevelNumberText::IsDisplayed()) UILevelNumberText::Hide(true);
    // Set last, since Activate clears it. It is what makes the next Activate or Disable restore
    // the size and the label.
    overTopBar_ = true;
}

void MessageBox::Resize(Vec2 size) {
    rectTransform->SetSize(size);
    // The text stays inside the box by 20 units at the left and right and 10 at the top and
    // bottom, the same margins BuildUIGame uses.
    if (messageText) messageText->rectTransform()->SetSize(size - Vec2{40, 20});
}

void MessageBox::ActivateTutorial() {
    if (rectTransform) TutorialCanvasController::ActivateTutorialCanvas(rectTransform, false, false);
}

// Can be called when the box is already closed; Init and both page animations do so to reach a
// known state.
void MessageBox::Disable() {
    if (!rectTransform) return;
    bounce_.Kill();
    rectTransform->gameObject()->SetActive(false);
    LeaveTopBar();
}

void MessageBox::LeaveTopBar() {
    if (!overTopBar_) return;
    // Cleared before the rest, so the restoring happens once for each time the box went over the
    // bar.
    overTopBar_ = false;
    Resize(SIZE);
    // The label is also used outside this page, so it is brought back only while the game page is
    // the one displayed.
    if (UIController::IsDisplayed<UIGame>()) UILevelNumberText::Show(true);
}

// ---------------------------------------------------------------- stage-complete cover

void StageCompletePopup::Show(std::function<void()> onMaxFade) {
    // A second Show before full cover replaces the stored callback, and the earlier one is then
    // not called.
    onMaxFade_ = std::move(onMaxFade);
    gameObject()->SetActive(true);
    case_.Kill();
    // Starts from fully transparent, as a cover that is shown again may have been stopped in the
    // middle of a fade.
    group->alpha = 0;
    if (label) label->transform()->SetLocalScale({0.6f, 0.6f, 1});
    if (confetti) confetti->Play();
    AudioService::PlaySound(AudioService::Clips().stageComplete, 1, 1);
    case_ = Tween::DoAlpha(group, 1.0f, FADE_IN).SetEasing(Ease::QuadOut).OnComplete([this] {
        // Runs when the cover has reached full alpha, so what the callback changes on the board
        // happens behind it.
        OnMaxFade();
        if (label) Tween::DoScale(label->transform(), 1.0f, HOLD).SetEasing(Ease::BackOut);
        // Stored in the same handle as the fade-in, so a later Show can stop the cover in either
        // phase. The fade-out waits HOLD seconds, the time the heading takes to pop to full size.
        case_ =
            Tween::DoAlpha(group, 0.0f, FADE_OUT).SetDelay(HOLD).SetEasing(Ease::QuadIn).OnComplete([this] {
                OnFadeDone();
            });
    });
}

void StageCompletePopup::OnMaxFade() {
    // The callback is moved out and the member cleared before the call, so it runs at most once
    // and a new callback stored during the call is not wiped.
    auto cb = std::move(onMaxFade_);
    onMaxFade_ = nullptr;
    if (cb) cb();
}

void StageCompletePopup::OnFadeDone() {
    if (confetti) confetti->Stop();
    gameObject()->SetActive(false);
}

// ---------------------------------------------------------------- the page

UIGame* UIGame::instance_ = nullptr;

void UIGame::Awake() {
    UIPage::Awake();
    instance_ = this;
    LevelController::view = this;
}

UIGame::~UIGame() {
    if (instance_ == this) instance_ = nullptr;
    // Another page may have registered itself since; only this page's own registration is
    // withdrawn.
    if (LevelController::view == this) LevelController::view = nullptr;
    // The store may already be gone at teardown, so it is checked before the subscription is
    // removed.
    if (coinsSubscription_ && CurrencyStore::Instance()) CurrencyStore::Changed().Remove(coinsSubscription_);
}

void UIGame::Init() {
    if (coinsPanel) {
        // The amount is set directly once; after that the panel follows the change events.
        coinsPanel->SetAmount(CurrencyStore::Get(CurrencyType::Coins));
        coinsSubscription_ = CurrencyStore::Changed().Add(
            [this](CurrencyType, int amount, int diff) { coinsPanel->OnCurrencyChanged(amount, diff); });
    }
    if (pauseButton) pauseButton->AddListener([this] { ShowPausePopUp(); });
    if (replayButton) replayButton->AddListener([this] { ShowReplayPopup(); });
    // Both buttons start hidden without an animation, ready for the fade-in of PlayShowAnimation.
    pauseButtonFadeAnimation.Hide(0.4f, 0, true);
    replayButtonFadeAnimation.Hide(0.4f, 0, true);
    messageBox.Disable();
    if (safeAreaRectTransform) SafeArea::Register(safeAreaRectTransform);
    if (devOverlay) devOverlay->SetActive(false);
}

void UIGame::PlayShowAnimation() {
    // The objects are switched on again and not just faded in, because ActivateTutorial turns the
    // buttons off and PlayHideAnimation turns the coins panel off.
    if (pauseButton) pauseButton->gameObject()->SetActive(true);
    if (levelNumberText) levelNumberText->gameObject()->SetActive(true);
    if (coinsPanel) coinsPanel->gameObject()->SetActive(true);
    pauseButtonFadeAnimation.Show(0.4f);
    if (replayButton) replayButton->gameObject()->SetActive(true);
    replayButtonFadeAnimation.Show(0.4f);
    // Closed before the label is placed and shown, since closing the box can itself bring the
    // label back.
    messageBox.Disable();
    UILevelNumberText::Place(UILevelNumberText::IN_GAME_POSITION);
    UILevelNumberText::Show(false);
    if (gameplayTimer && LevelController::CountdownInUse())
        gameplayTimer->Show(LevelController::GetGameplayTimer());
    ReportOpened();
}

void UIGame::PlayHideAnimation() {
    if (coinsPanel) coinsPanel->gameObject()->SetActive(false);
    pauseButtonFadeAnimation.Hide(0.4f);
    // The page reports itself closed only when this fade ends. The pause button's fade has the
    // same length, so one callback serves for both.
    replayButtonFadeAnimation.Hide(0.4f, 0, false, [this] { ReportClosed(); });
    messageBox.Disable();
    // Has to follow the message box's Disable, which may have just shown the label again.
    UILevelNumberText::Hide(false);
    if (GameController::Data().GameplayTimerEnabled() && gameplayTimer) gameplayTimer->Hide();
    if (noMoreMovesIndicator && noMoreMovesIndicator->gameObject()->activeSelf())
        HideNoMoreMovesIndicator(true);
}

void UIGame::UpdateLevelNumber(int levelNumber) {
    UILevelNumberText::UpdateLevelNumber(levelNumber);
}
void UIGame::SpawnLevelStages(int stages) {
    stagePanel.Spawn(stages);
}
void UIGame::SetActiveStage(int stageIndex) {
    stagePanel.Activate(stageIndex);
}

// Without a cover the callback runs at once, so the caller's stage change goes ahead either way.
void UIGame::ShowStageComplete(std::function<void()> onMaxFade) {
    if (stageCompletePopup) {
        stageCompletePopup->Show(std::move(onMaxFade));
    } else if (onMaxFade) {
        onMaxFade();
    }
}

void UIGame::ShowNoMoreMovesIndicator() {
    if (!noMoreMovesIndicator) return;
    GameObject* o = noMoreMovesIndicator->gameObject();
    // Already fully visible: nothing to restart.
    if (o->activeSelf() && noMoreMovesIndicator->alpha >= 1.0f) return;
    // A fade-out under way is stopped here; otherwise its completion would switch the banner off
    // again. The new fade continues from the current alpha.
    noMoreMovesCase_.Kill();
    o->SetActive(true);
    noMoreMovesCase_ = Tween::DoAlpha(noMoreMovesIndicator, 1.0f, 0.3f);
}

namespace {
constexpr float kCountdownIntroductionFontSize = 46;  // two lines in the top bar, as a booster's
constexpr const char* kCountdownIntroductionHighlight = "#FF0000";  // the tutorials' red
}  // namespace

void UIGame::ShowCountdown(bool shown, bool introduce) {
    if (gameplayTimer) {
        if (shown)
            gameplayTimer->Show(LevelController::GetGameplayTimer());
        else
            gameplayTimer->Hide();
    }
    // Stops the delayed closing left from an earlier introduction, also when the clock is being
    // hidden.
    countdownIntroduction_.Kill();
    if (!shown || !introduce) return;
    // The level the countdown first runs on says what the clock is for, in the top bar, so the whole
    // board stays in view; the box goes after a while unless something else has taken it meanwhile.
    const std::string text = TrFormat(COUNTDOWN_INTRODUCTION, kCountdownIntroductionHighlight);
    messageBox.ActivateOverTopBar(text, kCountdownIntroductionFontSize);
    countdownIntroduction_ = Tween::DelayedCall(
        COUNTDOWN_INTRODUCTION_SECONDS,
        [this, text] {
            if (messageBox.messageText && messageBox.messageText->text() == text &&
                messageBox.rectTransform->gameObject()->activeSelf())
                messageBox.Disable();
        },
        gameObject());
}

void UIGame::HideNoMoreMovesIndicator(bool instantly) {
    if (!noMoreMovesIndicator) return;
    GameObject* o = noMoreMovesIndicator->gameObject();
    if (!o->activeSelf()) return;
    // Whatever fade is running, in or out, gives way to this hide.
    noMoreMovesCase_.Kill();
    if (instantly) {
        o->SetActive(false);
        // Reset by hand, as no fade does it here, so the next show starts from transparent.
        noMoreMovesIndicator->alpha = 0;
        return;
    }
    noMoreMovesCase_ =
        Tween::DoAlpha(noMoreMovesIndicator, 0.0f, 0.3f).OnComplete([o] { o->SetActive(false); });
}

void UIGame::ShowPausePopUp() {
    if (openPause) openPause();
    AudioService::PlayButtonClick();
}

void UIGame::ShowReplayPopup() {
    AudioService::PlayButtonClick();
    if (openReplayOffer) openReplayOffer();
}

// Clears the screen for a tutorial by switching parts off directly, without fades.
// PlayShowAnimation is what turns the buttons and the label on again.
void UIGame::ActivateTutorial() {
    if (pauseButton) pauseButton->gameObject()->SetActive(false);
    if (replayButton) replayButton->gameObject()->SetActive(false);
    UILevelNumberText::Hide(true);
    if (powerUpsUIController) powerUpsUIController->HidePanels();
    if (GameController::Data().GameplayTimerEnabled() && gameplayTimer) gameplayTimer->Hide();
}

void UIGame::Update() {
    // F1 is a desktop convenience: the development panel is not part of the phone build's play.
    if (devOverlay && Engine::Get().input.KeyPressedThisFrame() == kKeyF1)
        devOverlay->SetActive(!devOverlay->activeSelf());
}

void UIGame::ReloadDev() {
    GameController::ReplayLevel();
}
void UIGame::HideDev() {
    if (devOverlay) devOverlay->SetActive(false);
}

void UIGame::JumpToLevelDev(int displayIndex) {
    LevelSave* save = LevelController::Progress();
    LevelDatabase* db = LevelController::Database();
    if (!save || !db) return;
    // Keeps the index inside the database: with 50 levels, -1 becomes 0 and 50 becomes 49. The
    // inner max keeps the upper bound at 0 for an empty database, as clamp needs a range that is
    // not reversed.
    int clamped = std::clamp(displayIndex, 0, std::max(0, db->AmountOfLevels() - 1));
    // Both indices get the same value, and both are written before the replay is requested.
    save->DisplayLevelIndex = clamped;
    save->RealLevelIndex = clamped;
    SaveStore::MarkAsSaveIsRequired();
    GameController::ReplayLevel();
}

void UIGame::OnLevelInputUpdatedDev(const std::string& newLevel) {
    int n = 0;
    auto [ptr, ec] = std::from_chars(newLevel.data(), newLevel.data() + newLevel.size(), n);
    // The whole text must be a number: "12" passes, while "", "12a" and " 12" are ignored, as are
    // numbers too large for an int.
    if (ec != std::errc() || ptr != newLevel.data() + newLevel.size()) return;
    // The typed number counts from 1 and the index from 0, so "12" opens index 11; "0" gives -1
    // and is clamped to the first level.
    JumpToLevelDev(n - 1);
}
void UIGame::PrevLevelDev() {
    JumpToLevelDev(LevelController::DisplayedLevelIndex() - 1);
}
void UIGame::NextLevelDev() {
    JumpToLevelDev(LevelController::DisplayedLevelIndex() + 1);
}

// ---------------------------------------------------------------- layout

namespace {

// Uses one point for both anchors, so the rect keeps its own size and `pos` is the offset of its
// pivot from that point of the parent.
RectTransform* Place(RectTransform* rt, Vec2 anchor, Vec2 pos, Vec2 pivot = {0.5f, 0.5f}) {
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(pos);
    return rt;
}

GameObject* StageMarker(GameObject* parent, Color idle, Color active) {
    RectTransform* rt = CreateUIObject("Stage Marker", parent);
    rt->SetSize({56, 56});
    MakeImage(rt->gameObject(), "Ring", {56, 56}, Color::White(), ImageShape::Circle);
    // Drawn over the white disc of 56, the centre of 38 leaves a ring 9 units wide.
    Image* centre = MakeImage(rt->gameObject(), "Centre", {38, 38}, idle, ImageShape::Circle);
    auto* stage = rt->gameObject()->AddComponent<StageBehavior>();
    stage->centerImage = centre;
    stage->defaultColor = idle;
    stage->activeColor = active;
    return rt->gameObject();
}

GameObject* StageSpacer(GameObject* parent) {
    RectTransform* rt = CreateUIObject("Stage Spacer", parent);
    rt->SetSize({44, 56});
    // As wide as the spacer itself, so with the layout's zero spacing the line touches the markers
    // on both sides.
    MakeImage(rt->gameObject(), "Line", {44, 10}, Color::White(), ImageShape::RoundedRect, 5);
    return rt->gameObject();
}

}  // namespace

UIGame* BuildUIGame(GameObject* uiControllerObject) {
    Canvas* canvas = MakeCanvas(uiControllerObject, "UIGame", 10);
    GameObject* root = canvas->gameObject();
    auto* page = root->AddComponent<UIGame>();

    RectTransform* safe = CreateUIObject("Safe Area", root);
    safe->Stretch();
    page->safeAreaRectTransform = safe;
    GameObject* s = safe->gameObject();

    // Top bar: pause (left), level label (centre), replay (right); then clock, markers and coins.
    StyledButton pause = MakeRoundButton(s, "", ButtonStyle::Blue, 150);
    pause.rect->gameObject()->SetName("Pause Button");
    // A button of 150 centred 120 from the edges leaves 45 units free at the side and the top.
    Place(pause.rect, {0, 1}, {120, -120});
    hud_art::PauseMark(pause.label->gameObject(), 150);
    pause.rect->gameObject()->AddComponent<CanvasGroup>();
    page->pauseButton = pause.button;
    page->pauseButtonFadeAnimation = UIFadeAnimation(pause.rect->gameObject());

    StyledButton replay = MakeRoundButton(s, "", ButtonStyle::Blue, 150);
    replay.rect->gameObject()->SetName("Replay Button");
    Place(replay.rect, {1, 1}, {-120, -120});
    MakeMeshImage(replay.label->gameObject(), "Arrow", {84, 84}, hud_art::ReplayArrowMesh(86, 13));
    replay.rect->gameObject()->AddComponent<CanvasGroup>();
    page->replayButton = replay.button;
    page->replayButtonFadeAnimation = UIFadeAnimation(replay.rect->gameObject());

    // The label is shared with the main menu, so it draws on a canvas of its own that stays on
    // while this page is closed: above the menu and this page, under the pages and popups over them.
    Canvas* labelCanvas = MakeCanvas(s, "Level Label", UILevelNumberText::SORT_ORDER, true);
    Text* level =
        MakeText(labelCanvas->gameObject(), TextId(UILevelNumberText::LEVEL_LABEL, {"1"}), 96, {600, 140});
    Place(level->rectTransform(), {0.5f, 1}, UILevelNumberText::IN_GAME_POSITION);
    page->levelNumberText = level->gameObject()->AddComponent<UILevelNumberText>();

    Image* clockPill = MakePanel(s, {300, 96}, kPanel, 48);
    Place(clockPill->rectTransform(), {0, 1}, {70, -250}, {0, 0.5f});
    RectTransform* clockIcon = CreateUIObject("Clock Icon", clockPill->gameObject());
    clockIcon->SetSize({66, 66});
    Place(clockIcon, {0, 0.5f}, {52, 0});
    // The freeze booster fills the face in ice blue, under the ring and hands.
    Image* freeze =
        MakeImage(clockIcon->gameObject(), "Freeze", {54, 54}, Color::FromHex("#4CC9F0"), ImageShape::Circle);
    freeze->fillMethod = FillMethod::Radial;
    freeze->SetFillAmount(0);
    freeze->raycastTarget = false;
    MakeMeshImage(clockIcon->gameObject(), "Face", {66, 66}, hud_art::ClockMesh(66, 9));
    Text* clockText = MakeText(clockPill->gameObject(), "02:00", 60, {190, 90});
    Place(clockText->rectTransform(), {0, 0.5f}, {100, 0}, {0, 0.5f});
    clockText->hAlign = HAlign::Left;
    // Sits on the pill itself, so hiding the clock or pulsing it acts on the background, icon and
    // text together.
    auto* timer = clockPill->gameObject()->AddComponent<TimerVisualiser>();
    timer->timerText = clockText;
    timer->fillImage = freeze;
    timer->background = clockPill;
    page->gameplayTimer = timer;
    clockPill->gameObject()->SetActive(false);

    RectTransform* markers = CreateUIObject("Stage Markers", s);
    // Three markers fit in the gap between the clock (70–370) and the coins (680–1010), centred in it.
    markers->SetSize({300, 80});
    // The gap's middle is (370 + 680) / 2 = 525, 15 left of the centre line at 540. Three markers
    // and two spacers take 3 × 56 + 2 × 44 = 256 of the 300 units.
    Place(markers, {0.5f, 1}, {-15, -250});
    auto* layout = markers->gameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->childAlignment = LayoutAlign::MiddleCenter;
    layout->spacing = 0;
    page->stagePanel.containerTransform = markers;
    Color idle = Color::FromHex("#8A9BB5"), active = kGreen;
    // The colours are captured by value because the pools keep these factories and call them after
    // this function has returned.
    page->stagePanel.Init([idle, active](GameObject* parent) { return StageMarker(parent, idle, active); },
                          [](GameObject* parent) { return StageSpacer(parent); });

    UICurrencyPanel* coins = UICurrencyPanel::Build(s, {330, 96});
    // The pivot is on the right edge: the panel ends at 1080 - 70 = 1010 and starts at 1010 - 330
    // = 680.
    Place(coins->GetComponent<RectTransform>(), {1, 1}, {-70, -250}, {1, 0.5f});
    page->coinsPanel = coins;

    page->powerUpsUIController = BuildPowerUpsBar(s, root);

    // The no-more-moves banner above the booster bar.
    Image* banner = MakePanel(s, {760, 130}, Color::FromHex("#EE5A5A").WithAlpha(0.95f), 65);
    Place(banner->rectTransform(), {0.5f, 0}, {0, 420});
    Text* bannerText = MakeText(banner->gameObject(), TextId("game.nomoremoves"), 64, {720, 120});
    (void)bannerText;
    page->noMoreMovesIndicator = banner->gameObject()->AddComponent<CanvasGroup>();
    // Transparent and inactive together is the state that ShowNoMoreMovesIndicator fades in from.
    page->noMoreMovesIndicator->alpha = 0;
    banner->gameObject()->SetActive(false);

    // Hint box for the tutorials.
    Image* hint = MakePanel(s, MessageBox::SIZE, Color::White().WithAlpha(0.96f), 50);
    // Only the horizontal place is lasting; MessageBox sets the height each time it opens.
    Place(hint->rectTransform(), {0.5f, 0.5f}, {0, 600});
    Text* hintText = MakeText(hint->gameObject(), "", 56, MessageBox::SIZE - Vec2{40, 20},
                              Color::FromHex("#2B3550"), false);
    page->messageBox.rectTransform = hint->rectTransform();
    page->messageBox.messageText = hintText;

    // The stage-complete cover, over everything on this page.
    Canvas* coverCanvas = MakeCanvas(root, "Stage Complete", 20, true);
    // The cover hangs from the root and not from the safe area, so it is not confined to the safe
    // area's rect.
    GameObject* cover = coverCanvas->gameObject();
    auto* coverGroup = cover->AddComponent<CanvasGroup>();
    // A small celebration in the complete page's style: its backdrop, a shower of confetti and a
    // big golden heading that pops in.
    result_pages_art::MakeBackdrop(cover);
    RectTransform* coverConfetti = CreateUIObject("Confetti", cover);
    coverConfetti->Stretch();
    auto* confetti = coverConfetti->gameObject()->AddComponent<UIConfetti>();
    confetti->colors = result_pages_art::ConfettiColors();
    confetti->count = 70;
    confetti->duration = 0.6f;
    confetti->startInside = true;
    Image* glow = MakeMeshImage(
        cover, "Glow", {900, 900},
        std::make_shared<const Mesh>(map_art::Glow(450, Color::FromHex("#FFF6D8").WithAlpha(0.38f))));
    glow->rectTransform()->SetAnchoredPosition({0, 60});
    Text* coverText = result_pages_art::MakeHeading(cover, TextId("game.stageclear"),
                                                    result_pages_art::kHeadingGold, 140, {1040, 220});
    coverText->rectTransform()->SetAnchoredPosition({0, 60});
    auto* popup = cover->AddComponent<StageCompletePopup>();
    popup->group = coverGroup;
    popup->label = coverText;
    popup->confetti = confetti;
    page->stageCompletePopup = popup;
    cover->SetActive(false);

    // Development panel: previous, reload, next.
    Image* dev = MakePanel(s, {720, 180}, Color::Black().WithAlpha(0.75f), 30);
    Place(dev->rectTransform(), {0.5f, 0}, {0, 640});
    StyledButton prev = MakeButton(dev->gameObject(), "<", ButtonStyle::Purple, {180, 130}, 70);
    // The three buttons are 20 units apart: this one spans -330 to -150 and the middle one -130 to
    // 130.
    Place(prev.rect, {0.5f, 0.5f}, {-240, 0});
    prev.button->AddListener([page] { page->PrevLevelDev(); });
    StyledButton reload = MakeButton(dev->gameObject(), "RELOAD", ButtonStyle::Purple, {260, 130}, 56);
    reload.button->AddListener([page] { page->ReloadDev(); });
    StyledButton next = MakeButton(dev->gameObject(), ">", ButtonStyle::Purple, {180, 130}, 70);
    Place(next.rect, {0.5f, 0.5f}, {240, 0});
    next.button->AddListener([page] { page->NextLevelDev(); });
    // Left active here; Init hides the panel and F1 toggles it from then on.
    page->devOverlay = dev->gameObject();
    return page;
}

}  // namespace pinfall
