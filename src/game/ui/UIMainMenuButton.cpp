/*
 * Slides one menu button sideways between its resting x and an off-screen x, leaving y alone. Init
 * must run first, while the button stands at rest, because both slides use the x it saves. Show
 * and Hide share one tween handle, so a new slide replaces a running one.
 */
#include "game/ui/UIMainMenuButton.h"

#include "framework/ui/RectTransform.h"

namespace pinfall {

namespace {
void SetX(RectTransform* rect, float x) {
    rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
}
}  // namespace

void UIMainMenuButton::Init(float xPosBehindOfTheScreen) {
    rectXPosBehindOfTheScreen = xPosBehindOfTheScreen;
    if (rect) savedRectPosX = rect->anchoredPosition().x;
}

void UIMainMenuButton::Show(bool immediately) {
    showHideCase.Kill();
    if (!rect) return;
    if (immediately) {
        SetX(rect, savedRectPosX);
        return;
    }
    // An animated show starts from the off-screen x even when it cuts a hide short.
    SetX(rect, rectXPosBehindOfTheScreen);
    showHideCase =
        Tween::DoAnchoredPosition(rect, {savedRectPosX, rect->anchoredPosition().y}, showHideDuration)
            .SetEasing(showStoreAdButtonsCurve);
}

void UIMainMenuButton::Hide(bool immediately) {
    showHideCase.Kill();
    if (!rect) return;
    if (immediately) {
        SetX(rect, rectXPosBehindOfTheScreen);
        return;
    }
    SetX(rect, savedRectPosX);
    showHideCase = Tween::DoAnchoredPosition(rect, {rectXPosBehindOfTheScreen, rect->anchoredPosition().y},
                                             showHideDuration)
                       .SetEasing(hideStoreAdButtonsCurve);
}

}  // namespace pinfall
