#include "framework/pages/UIController.h"

#include <algorithm>

#include "engine/Log.h"
#include "framework/pages/SystemMessage.h"
#include "framework/pages/UIOverlay.h"
#include "framework/pages/UIPage.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/RectTransform.h"

namespace pinfall {

UIController* UIController::instance_ = nullptr;

IPopupWindow::~IPopupWindow() {
    if (auto* c = UIController::Instance()) {
        auto& v = c->popups_;
        auto it = std::find(v.begin(), v.end(), this);
        if (it != v.end()) {
            v.erase(it);
            // No event: the window is half destroyed and must not be handed to anyone.
        }
    }
}

UIController::~UIController() {
    if (instance_ == this) instance_ = nullptr;
}

UIController* UIController::Instance() {
    return instance_;
}

void UIController::Awake() {
    instance_ = this;
    EnsureRect(gameObject());
    if (!gameObject()->GetComponent<Canvas>()) gameObject()->AddComponent<Canvas>();
}

void UIController::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void UIController::Init() {
    if (initialised_) return;
    initialised_ = true;
    std::vector<UIPage*> found;
    gameObject()->GetComponentsInChildren(found, true);
    for (auto* p : found) AddPage(p);
    // Above every page: the overlay, then the system message.
    if (!UIOverlay::Instance()) UIOverlay::Create(gameObject());
    if (!SystemMessage::Instance()) SystemMessage::Create(gameObject());
}

void UIController::AddPage(UIPage* page) {
    if (!page || std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
    pages_.push_back(page);
    // A page draws (and takes taps) by its own sort order, not by where it sits under this object:
    // otherwise a page built later, such as the main menu, would cover a popup opened over it.
    page->canvas()->overrideSorting = true;
    page->canvas()->SetEnabled(false);
    page->displayed_ = false;
}

void UIController::RemovePage(UIPage* page) {
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
}

void UIController::InitPages() {
    for (size_t i = 0; i < pages_.size(); ++i) {
        UIPage* p = pages_[i];
        if (p->initialised_) continue;
        p->initialised_ = true;
        p->Init();
    }
}

bool UIController::IsDisplayed(const UIPage* page) {
    return page && page->displayed_;
}

void UIController::ShowPage(UIPage* page) {
    if (!page) {
        Log::Warning("[UI]: ShowPage on a page that is not registered.");
        return;
    }
    if (page->displayed_) return;
    // A show during a close cancels that close (its callbacks with it).
    page->closing_ = false;
    page->onClosed_.clear();
    page->displayed_ = true;
    page->canvas()->SetEnabled(true);
    page->PlayShowAnimation();
}

void UIController::HidePage(UIPage* page, std::function<void()> onClosed) {
    if (!page) {
        Log::Warning("[UI]: HidePage on a page that is not registered.");
        if (onClosed) onClosed();
        return;
    }
    if (!page->displayed_) {
        if (page->closing_) {
            if (onClosed) page->onClosed_.push_back(std::move(onClosed));
        } else if (onClosed) {
            onClosed();  // already closed: nothing to wait for
        }
        return;
    }
    page->displayed_ = false;
    page->closing_ = true;
    if (onClosed) page->onClosed_.push_back(std::move(onClosed));
    page->PlayHideAnimation();
}

void UIController::DisablePage(UIPage* page) {
    if (!page) return;
    bool wasOpen = page->displayed_ || page->closing_;
    page->displayed_ = false;
    if (page->closing_ || wasOpen) {
        page->closing_ = true;
        OnPageClosed(page);
    }
    // A close callback may have shown the page again.
    if (!page->displayed_) page->canvas()->SetEnabled(false);
}

void UIController::OnPageOpened(UIPage* page) {
    if (!page || !page->displayed_) return;  // hidden again before its show ended
    if (auto* c = Instance()) c->pageOpened.Raise(page);
}

void UIController::OnPageClosed(UIPage* page) {
    if (!page || page->displayed_ || !page->closing_) return;  // stale: shown again, or never hidden
    page->closing_ = false;
    page->canvas()->SetEnabled(false);
    auto callbacks = std::move(page->onClosed_);
    page->onClosed_.clear();
    for (auto& cb : callbacks)
        if (cb) cb();
    if (auto* c = Instance()) c->pageClosed.Raise(page);
}

void UIController::OnPopupWindowOpened(IPopupWindow* window) {
    auto* c = Instance();
    if (!c || !window) return;
    if (std::find(c->popups_.begin(), c->popups_.end(), window) != c->popups_.end()) return;
    c->popups_.push_back(window);
    c->popupStateChanged.Raise(window, true);
}

void UIController::OnPopupWindowClosed(IPopupWindow* window) {
    auto* c = Instance();
    if (!c || !window) return;
    auto it = std::find(c->popups_.begin(), c->popups_.end(), window);
    if (it == c->popups_.end()) return;
    c->popups_.erase(it);
    c->popupStateChanged.Raise(window, false);
}

bool UIController::IsPopupOpened() {
    auto* c = Instance();
    return c && !c->popups_.empty();
}

const std::vector<IPopupWindow*>& UIController::OpenedPopups() {
    static const std::vector<IPopupWindow*> none;
    auto* c = Instance();
    return c ? c->popups_ : none;
}

int UIController::OpenedPopupsCount() {
    auto* c = Instance();
    return c ? static_cast<int>(c->popups_.size()) : 0;
}

}  // namespace pinfall
