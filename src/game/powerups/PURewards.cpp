/*
 * Fills reward badges from the registered boosters' settings and animates them. The complete
 * page's panel draws its rows from a pool and only displays amounts, while PUReward adds its
 * boosters through PUController and floats a label for each. Both take icons from the controller's
 * behaviours, so PUController::Init has to run first. Tweens are kept beside the objects they move
 * so that they can be killed before reuse or destruction.
 */
#include "game/powerups/PURewards.h"

#include <fmt/format.h>

#include "framework/text/Localization.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIStyle.h"
#include "game/powerups/PUArt.h"
#include "game/powerups/PUBehavior.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUSettings.h"

namespace pinfall {

std::string FormatPUAmount(const std::string& formatId, int amount) {
    if (formatId.empty()) return fmt::format("{}", amount);
    return TrFormat(formatId, amount);
}

namespace {

// The mesh is built for the image's current width, so the image needs its final size beforehand.
// An unregistered type leaves the image unchanged.
void ShowIcon(Image* image, PUType type) {
    if (!image) return;
    PUBehavior* behavior = PUController::GetPowerUpBehavior(type);
    if (!behavior) return;
    image->mesh = pu_art::IconMesh(behavior->Settings()->icon, image->rectTransform()->size().x);
}

}  // namespace

// ---------------------------------------------------------------- the rows of the complete page

void PURewardUIBehavior::Initialise(const PUPrice& price) {
    ShowIcon(iconImage, price.powerUpType);
    if (PUBehavior* behavior = PUController::GetPowerUpBehavior(price.powerUpType))
        if (backgroundImage) backgroundImage->SetColor(behavior->Settings()->backgroundColor);
    if (amountText) amountText->SetText(FormatPUAmount(amountFormat, price.amount));
}

void PURewardPanel::Init() {
    // The rows are pooled under the container itself; Rows depends on this when it walks the
    // container's children.
    panelsPool = std::make_unique<Pool>("Power Up Reward", powerUpTemplate, containerTransform->gameObject());
}

void PURewardPanel::Unload() {
    panelsPool.reset();
}

void PURewardPanel::Show(const std::vector<PUPrice>* rewards, float baseDelay) {
    if (!containerTransform) return;
    if (!rewards || rewards->empty()) {
        containerTransform->gameObject()->SetActive(false);
        return;
    }
    containerTransform->gameObject()->SetActive(true);
    // Without Init, or after Unload, the container is shown but gets no rows.
    if (!panelsPool) return;
    // Rows of an earlier call go back first, so the active rows match the rewards of this call
    // alone.
    panelsPool->ReturnToPoolEverything();
    for (size_t i = 0; i < rewards->size(); ++i) {
        GameObject* row = panelsPool->GetPooledObject();
        // Pooled objects can come back in any order; moving each to the end makes the sibling
        // order follow the rewards.
        row->transform()->SetAsLastSibling();
        auto* behavior = row->GetComponent<PURewardUIBehavior>();
        behavior->Initialise((*rewards)[i]);
        // A reused row may still have a tween from its last showing, which would go on writing the
        // scale set below.
        behavior->PopIn().Kill();
        row->transform()->SetLocalScale({0, 0, 1});
        // With a baseDelay of 0.5, the third row (i = 2) starts at 2 × 0.1 + 0.5 = 0.7 s and is
        // full size at 0.94 s. Until then its zero scale hides it.
        behavior->PopIn() = Tween::DoScale(row->transform(), 1.0f, POP_IN_DURATION)
                                .SetDelay(static_cast<float>(i) * POP_IN_STEP + baseDelay)
                                .SetEasing(Ease::CubicOut);
    }
}

std::vector<PURewardUIBehavior*> PURewardPanel::Rows() const {
    std::vector<PURewardUIBehavior*> rows;
    if (!containerTransform) return rows;
    Transform* t = containerTransform->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* o = t->GetChild(i)->gameObject();
        // Inactive children are spare rows waiting in the pool.
        if (!o->activeSelf()) continue;
        if (auto* row = o->GetComponent<PURewardUIBehavior>()) rows.push_back(row);
    }
    return rows;
}

GameObject* BuildPURewardRow(GameObject* parent) {
    using namespace ui_style;
    // The badge is laid out from this diameter: a 210 root, a 164 face that leaves an 8 unit ring
    // around it, and an icon of about 101. The amount pill sits 57.6 right of and 64.8 below the
    // centre.
    constexpr float d = 180;
    RectTransform* root = CreateUIObject("Power Up Reward", parent);
    root->SetSize({d + 30, d + 30});
    Image* rim = MakeImage(root->gameObject(), "Rim", {d, d}, Color{0, 0, 0, 0.18f}, ImageShape::Circle);
    rim->rectTransform()->SetAnchoredPosition({0, -10});
    rim->raycastTarget = false;
    Image* ring = MakeImage(root->gameObject(), "Ring", {d, d}, Color::White(), ImageShape::Circle);
    ring->raycastTarget = false;
    Image* face = MakeImage(ring->gameObject(), "Face", {d - 16, d - 16}, kBlue, ImageShape::Circle);
    face->raycastTarget = false;
    Image* icon = MakeMeshImage(face->gameObject(), "Icon", {d * 0.56f, d * 0.56f}, nullptr);
    Image* pill = MakePanel(root->gameObject(), {124, 72}, kPanel, 36);
    pill->raycastTarget = false;
    pill->rectTransform()->SetAnchoredPosition({d * 0.32f, -d * 0.36f});
    Text* amount = MakeText(pill->gameObject(), "x1", 50, {124, 72});
    auto* row = root->gameObject()->AddComponent<PURewardUIBehavior>();
    row->iconImage = icon;
    row->backgroundImage = face;
    row->amountText = amount;
    return root->gameObject();
}

// ---------------------------------------------------------------- the reward item

void PUReward::PUData::Init() {
    // Remembers where the label rests before any animation moves it; ApplyReward starts from this
    // point, so Init must come first.
    if (purchaseFloatingText)
        floatingTextPosition = purchaseFloatingText->rectTransform()->anchoredPosition();
}

void PUReward::Init() {
    for (PUData& data : powerUpsData) {
        data.Init();
        ShowIcon(data.iconImage, data.powerUpType);
        if (data.amountText) data.amountText->SetText(FormatPUAmount(data.textFormating, data.amount));
    }
}

void PUReward::ApplyReward() {
    for (PUData& data : powerUpsData) {
        PUController::AddPowerUp(data.powerUpType, data.amount);
        Text* text = data.purchaseFloatingText;
        if (!text) continue;
        // A second claim can arrive while the label is still floating. Both tweens are stopped,
        // then position and alpha are set back, since the label may be part way up and half faded.
        data.moveCase.Kill();
        data.fadeCase.Kill();
        text->gameObject()->SetActive(true);
        text->SetText(TrFormat("booster.reward.plus", data.amount));
        RectTransform* rt = text->rectTransform();
        rt->SetAnchoredPosition(data.floatingTextPosition);
        text->SetColor(text->color().WithAlpha(1));
        // Copied so that the completion callback holds the value and not a reference into
        // powerUpsData.
        const Vec2 rest = data.floatingTextPosition;
        // The label rises 100 units in one second while the fade lags behind: at half time it has
        // climbed about 29 units and its alpha is still about 0.97, so the number stays readable.
        data.moveCase = Tween::DoAnchoredPosition(rt, rest + Vec2{0, 100}, 1).SetEasing(Ease::SineIn);
        data.fadeCase = Tween::DoAlpha(text, 0, 1).SetEasing(Ease::QuintIn).OnComplete([rt, text, rest] {
            rt->SetAnchoredPosition(rest);
            text->gameObject()->SetActive(false);
        });
    }
}

// The fade's callback holds raw pointers to the label, so the tweens must not outlive this item.
void PUReward::OnDestroy() {
    for (PUData& data : powerUpsData) {
        data.moveCase.Kill();
        data.fadeCase.Kill();
    }
}

}  // namespace pinfall
