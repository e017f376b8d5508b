#pragma once
// The coin balance display: a dark pill with a coin icon and the amount ("1,250"). It does not know
// the currency store; connect the store's changed event to OnCurrencyChanged (new amount and the
// change), and the panel redraws, with a small push of the icon when the balance grows. Coin flights
// land on iconRect().
#include <string>

#include "engine/Object.h"

namespace pinfall {

class Image;
class Text;
class RectTransform;

class UICurrencyPanel : public Component {
public:
    static UICurrencyPanel* Build(GameObject* parent, Vec2 size = {400, 110});
    // For panels laid out elsewhere.
    void Init(Image* icon, Text* amountText);

    void SetAmount(int amount);
    void OnCurrencyChanged(int amount, int difference);
    int amount() const { return amount_; }
    Text* amountText() const { return text_; }
    Image* icon() const { return icon_; }
    RectTransform* iconRect() const;

    // "1,250"; negative amounts keep their sign.
    static std::string FormatAmount(int amount);

private:
    Image* icon_ = nullptr;
    Text* text_ = nullptr;
    int amount_ = 0;
};

}  // namespace pinfall
