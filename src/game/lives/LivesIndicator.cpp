/*
 * Shows a LivesStatus as one small display and keeps it current by listening to LivesSystem.
 * BuildLivesIndicator assembles the parts on an inactive object, sets the references and activates
 * it last. All content is set in OnStatusChanged: Start calls it once with the current status, and
 * the subscription held between OnEnable and OnDisable calls it for later changes. Whether the add
 * button takes part is settled in Start, and until then OnStatusChanged leaves the button alone.
 */
#include "game/lives/LivesIndicator.h"

#include <fmt/format.h>

#include "framework/ui/Button.h"
#include "framework/ui/CanvasGroup.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIStyle.h"
#include "game/lives/LivesArt.h"
#include "game/lives/LivesSystem.h"
#include "game/lives/UIAddLivesPanel.h"

namespace pinfall {

void LivesIndicator::Awake() {
    canvasGroup_ = gameObject()->GetComponent<CanvasGroup>();
    if (!canvasGroup_) canvasGroup_ = gameObject()->AddComponent<CanvasGroup>();
    durationRectTransform_ =
        durationText ? durationText->gameObject()->GetComponent<RectTransform>() : nullptr;
    // While this is false a status also gets the wide timer layout, so one that arrives before
    // Start is still shown properly.
    addButonEnabled_ = false;
}

void LivesIndicator::Start() {
    if (addButton) {
        if (UIAddLivesPanel::Exists()) {
            addButton->gameObject()->SetActive(true);
            // An id of 0 means not registered; the check keeps a second run from opening the panel
            // twice per click.
            if (clickListener_ == 0)
                clickListener_ = addButton->AddListener([this] { OnAddButtonClicked(); });
            addButonEnabled_ = true;
        } else {
            // addButonEnabled_ stays false here, so no later status can bring the button back.
            addButton->gameObject()->SetActive(false);
        }
    }
    // The subscription reports later changes only, so the present status is fetched here, after
    // the button's part is settled.
    OnStatusChanged(LivesSystem::Status());
}

void LivesIndicator::OnEnable() {
    if (subscription_ == 0) {
        subscription_ =
            LivesSystem::StatusChanged().Add([this](const LivesStatus& s) { OnStatusChanged(s); });
    }
}

void LivesIndicator::OnDisable() {
    // The callback holds a bare pointer to this indicator, so it must not outlive the enabled
    // period. Setting the id back to 0 lets OnEnable subscribe again.
    LivesSystem::StatusChanged().Remove(subscription_);
    subscription_ = 0;
}

void LivesIndicator::OnStatusChanged(const LivesStatus& status) {
    auto setActive = [](Component* c, bool on) {
        if (c) c->gameObject()->SetActive(on);
    };
    // Infinite mode is tested first and wins over the new-life timer, whatever that flag says.
    if (status.InfiniteMode()) {
        setActive(infinityImage, true);
        setActive(livesCountText, false);
        if (durationText) durationText->SetText(LivesSystem::GetFormatedTime(status.InfiniteModeTime()));
        if (addButonEnabled_) setActive(addButton, false);
    } else {
        setActive(infinityImage, false);
        setActive(durationText, true);
        setActive(livesCountText, true);
        if (livesCountText) livesCountText->SetText(fmt::format("{}", status.LivesCount()));
        if (status.NewLifeTimerEnabled()) {
            // This span is zero or negative while the life is pending; GetFormatedTime drops the
            // sign of the minutes and seconds.
            if (durationText) durationText->SetText(LivesSystem::GetFormatedTime(status.NewLifeTime()));
            if (addButonEnabled_) setActive(addButton, true);
        } else {
            if (durationText) durationText->SetLocalized(LivesSystem::TEXT_FULL);
            if (addButonEnabled_) setActive(addButton, false);
        }
    }
    // Read after the branches above, so the timer's box follows the button's final state.
    // activeSelf is the button's own flag, so a hidden parent does not change the layout.
    // addButonEnabled_ is set only when addButton is not null, which makes the access valid.
    if (addButonEnabled_ && addButton->gameObject()->activeSelf()) {
        defaultTransformData.ApplyTo(durationRectTransform_);
    } else {
        fullTransformData.ApplyTo(durationRectTransform_);
    }
}

void LivesIndicator::Show() {
    if (!canvasGroup_) return;
    // An earlier fade has to end first, or two tweens would write the same alpha. Show starts
    // again from 0 even if the display is partly visible.
    canvasGroupTweenCase_.Kill();
    canvasGroup_->alpha = 0;
    canvasGroupTweenCase_ = Tween::DoAlpha(canvasGroup_, 1, FADE_DURATION);
}

void LivesIndicator::Hide() {
    if (!canvasGroup_) return;
    canvasGroupTweenCase_.Kill();
    // Fades from the current alpha, so hiding in the middle of a Show does not jump. The object
    // stays active and goes on taking statuses.
    canvasGroupTweenCase_ = Tween::DoAlpha(canvasGroup_, 0, FADE_DURATION);
}

void LivesIndicator::OnAddButtonClicked() {
    UIAddLivesPanel::Show(nullptr);
}

LivesIndicator* BuildLivesIndicator(GameObject* parent, bool withAddButton) {
    using namespace ui_style;
    constexpr float kWidth = 400, kHeight = 124, kHeart = 124;
    RectTransform* root = CreateUIObject("Lives Indicator", parent);
    GameObject* object = root->gameObject();
    // Built inactive so every reference is in place when the indicator wakes.
    object->SetActive(false);
    root->SetSize({kWidth, kHeight});

    // The dark pill behind the timer, starting under the heart.
    Image* pill = MakePanel(object, {kWidth - kHeart * 0.5f, 88}, kPanel, 44);
    RectTransform* pillRect = pill->rectTransform();
    pillRect->SetAnchors({1, 0.5f}, {1, 0.5f});
    pillRect->SetPivot({1, 0.5f});
    pillRect->SetAnchoredPosition({0, 0});
    pill->raycastTarget = false;
    Image* pillShine = MakeImage(pill->gameObject(), "Shine", {kWidth - kHeart * 0.5f - 60, 10},
                                 Color{1, 1, 1, 0.12f}, ImageShape::RoundedRect, 5);
    pillShine->rectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
    pillShine->rectTransform()->SetAnchoredPosition({10, -14});
    pillShine->raycastTarget = false;

    Image* heart = MakeMeshImage(object, "Heart", {kHeart, kHeart * 0.92f},
                                 lives_art::HeartMesh(kHeart, kHeart * 0.92f));
    RectTransform* heartRect = heart->rectTransform();
    heartRect->SetAnchors({0, 0.5f}, {0, 0.5f});
    heartRect->SetAnchoredPosition({kHeart * 0.5f, 0});

    // The count stays inside the heart's wide upper half, however many lives there are.
    Text* count = MakeText(heart->gameObject(), "5", 60, {kHeart * 0.74f, kHeart * 0.6f});
    count->shrinkToFit = true;
    count->gameObject()->SetName("Lives Count");
    count->rectTransform()->SetAnchoredPosition({0, 4});

    // Shares the heart with the count; OnStatusChanged shows one and hides the other.
    Image* infinity =
        MakeMeshImage(heart->gameObject(), "Infinity", {84, 46}, lives_art::InfinityMesh(84, 46, 9));
    infinity->rectTransform()->SetAnchoredPosition({0, 6});

    // The timer: between the heart and the add button, or across the button's room.
    Text* duration = MakeText(object, TextId(LivesSystem::TEXT_FULL), 48, {10, 10});
    duration->gameObject()->SetName("Duration");
    RectTransformData wide;
    wide.anchorMin = {0, 0.5f};
    wide.anchorMax = {0, 0.5f};
    wide.pivot = {0, 0.5f};
    wide.anchoredPosition = {kHeart, 0};
    // 400 - 124 - 24 = 252 wide, starting at 124 and ending at 376.
    wide.sizeDelta = {kWidth - kHeart - 24, 80};
    RectTransformData narrow = wide;
    // 400 - 124 - 104 = 172 wide, ending at 296, which leaves 104 units for the 84-unit button.
    narrow.sizeDelta = {kWidth - kHeart - 104, 80};
    wide.ApplyTo(duration->rectTransform());

    // Stays null without a button; Start then leaves addButonEnabled_ false and the timer keeps
    // the wide box.
    Button* add = nullptr;
    if (withAddButton) {
        StyledButton plus = MakeRoundButton(object, "", ButtonStyle::Green, 84);
        plus.rect->gameObject()->SetName("Add Button");
        plus.rect->SetAnchors({1, 0.5f}, {1, 0.5f});
        plus.rect->SetAnchoredPosition({-48, 2});
        MakeMeshImage(plus.label->gameObject(), "Plus", {40, 40}, lives_art::PlusMesh(40, 12));
        add = plus.button;
    }

    auto* indicator = object->AddComponent<LivesIndicator>();
    indicator->livesCountText = count;
    indicator->infinityImage = infinity;
    indicator->durationText = duration;
    indicator->addButton = add;
    // The default layout is the narrow one, used while the button is visible.
    indicator->defaultTransformData = narrow;
    indicator->fullTransformData = wide;
    object->SetActive(true);
    return indicator;
}

}  // namespace pinfall
