/*
 * Keeps a coin balance on screen and formats it with thousands separators. Build creates the pill,
 * coin and number and hands the last two to Init, which stores them and draws the current amount.
 * After that SetAmount rewrites the number, and OnCurrencyChanged adds a push of the icon on a
 * gain. Icon and text may be null; each is then skipped.
 */
#include "framework/ui/UICurrencyPanel.h"

#include <cstdlib>

#include "framework/tween/Tween.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIStyle.h"

namespace pinfall {

UICurrencyPanel* UICurrencyPanel::Build(GameObject* parent, Vec2 size) {
    Image* pill = ui_style::MakePanel(parent, size, ui_style::kPanel, size.y * 0.5f);
    pill->gameObject()->SetName("Currency Panel");
    auto* panel = pill->gameObject()->AddComponent<UICurrencyPanel>();
    float d = size.y * 0.78f;
    Image* coin = ui_style::MakeCoinIcon(pill->gameObject(), d);
    auto* crt = coin->rectTransform();
    crt->SetAnchors({0, 0.5f}, {0, 0.5f});
    crt->SetAnchoredPosition({size.y * 0.5f, 0});
    // The text box leaves room for the coin: at the default 400 by 110 it is 400 - 132 = 268 wide.
    Text* t = ui_style::MakeText(pill->gameObject(), "0", size.y * 0.5f, {size.x - size.y * 1.2f, size.y});
    auto* trt = t->rectTransform();
    trt->SetAnchors({1, 0.5f}, {1, 0.5f});
    trt->SetPivot({1, 0.5f});
    trt->SetAnchoredPosition({-size.y * 0.35f, 0});
    t->hAlign = HAlign::Center;
    panel->Init(coin, t);
    return panel;
}

void UICurrencyPanel::Init(Image* icon, Text* amountText) {
    icon_ = icon;
    text_ = amountText;
    SetAmount(amount_);
}

RectTransform* UICurrencyPanel::iconRect() const {
    return icon_ ? icon_->rectTransform() : nullptr;
}

void UICurrencyPanel::SetAmount(int amount) {
    amount_ = amount;
    if (text_) text_->SetText(FormatAmount(amount));
}

void UICurrencyPanel::OnCurrencyChanged(int amount, int difference) {
    SetAmount(amount);
    if (difference > 0 && icon_) {
        Transform* t = icon_->transform();
        // A push still running is stopped and the scale reset, so quick gains neither overlap nor
        // leave the coin enlarged.
        Tween::KillTweensOf(t->gameObject());
        t->SetLocalScale({1, 1, 1});
        Tween::PushScale(t, {1.2f, 1.2f, 1}, {1, 1, 1}, 0.1f, 0.12f, Ease::QuadOut, Ease::QuadIn);
    }
}

std::string UICurrencyPanel::FormatAmount(int amount) {
    // Widened before the sign is flipped, because the smallest int has no positive counterpart in
    // int.
    long long v = amount;
    bool negative = v < 0;
    std::string digits = std::to_string(negative ? -v : v);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in when the digits left, this one included, are a multiple of 3: 1250 gets
        // one at i = 1. The test i > 0 keeps 100 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return negative ? "-" + out : out;
}

}  // namespace pinfall
