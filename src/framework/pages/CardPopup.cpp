/*
 * Show and Hide switch the object first and report second, so popupStateChanged listeners find
 * IsOpened already up to date.
 */
#include "framework/pages/CardPopup.h"

#include "framework/tween/Ease.h"
#include "framework/ui/RectTransform.h"

namespace pinfall {

bool CardPopup::IsOpened() const {
    return gameObject() && gameObject()->activeSelf();
}

void CardPopup::Show() {
    gameObject()->SetActive(true);
    if (card) {
        // A pop left from an earlier Show would keep writing the scale.
        popTween_.Kill();
        card->transform()->SetLocalScale({0.85f, 0.85f, 1});
        popTween_ = Tween::DoScale(card->transform(), Vec3{1, 1, 1}, 0.2f).SetEasing(Ease::BackOut);
    }
    UIController::OnPopupWindowOpened(this);
}

void CardPopup::Hide() {
    gameObject()->SetActive(false);
    UIController::OnPopupWindowClosed(this);
}

void CardPopup::OnDestroy() {
    // Covers destruction while open, since ~IPopupWindow raises no event; after Hide it does
    // nothing.
    UIController::OnPopupWindowClosed(this);
}

}  // namespace pinfall
