/*
 * Passes a page's opened and closed reports to the controller, with default animations that finish
 * at once, and takes the page off the controller when destroyed.
 */
#include "framework/pages/UIPage.h"

#include "framework/pages/UIController.h"
#include "framework/ui/Canvas.h"

namespace pinfall {

UIPage::~UIPage() {
    if (auto* c = UIController::Instance()) c->RemovePage(this);
}

void UIPage::Awake() {
    canvas();
}

Canvas* UIPage::canvas() {
    // Looked up once, added if the object has none, then cached.
    if (!canvas_) {
        canvas_ = gameObject()->GetComponent<Canvas>();
        if (!canvas_) canvas_ = gameObject()->AddComponent<Canvas>();
    }
    return canvas_;
}

void UIPage::PlayShowAnimation() {
    ReportOpened();
}

void UIPage::PlayHideAnimation() {
    ReportClosed();
}

void UIPage::ReportOpened() {
    UIController::OnPageOpened(this);
}

void UIPage::ReportClosed() {
    UIController::OnPageClosed(this);
}

}  // namespace pinfall
