#pragma once
// The page controller: shows, hides and disables the pages registered with it, reports their opening
// and closing, and keeps the registry of open popups.
//
// Order of a hide with an on-closed callback: the page plays its hide animation; when it reports
// closed, its canvas goes off, the callback runs, then the page-closed event is raised. A page that
// reports closed inside PlayHideAnimation gets the same order at once. Hiding a page that is already
// closed runs the callback at once; hiding one that is closing adds the callback to that close.
// Showing a page again while it is closing cancels the close: the late closed report changes nothing
// and the cancelled hide's callback does not run. Reports from a page that was not asked to show or
// hide are ignored.
//
// Pages draw and take taps by their canvas's sort order (higher on top; equal orders in the order
// they were shown), wherever they were built under this object.
//
// Popups (pages or parts of pages that cover the game) report themselves opened and closed. The
// registry holds each window once, so a repeated report cannot make the count drift: a second close
// of the same window is ignored rather than hiding another popup that is still open. A window
// removes itself when it is destroyed.
#include <functional>
#include <typeinfo>
#include <vector>

#include "engine/Object.h"
#include "framework/ui/Signal.h"

namespace pinfall {

class UIPage;

// Anything the popup registry can hold (its only question is whether it is open).
class Button;

class IPopupWindow {
public:
    virtual ~IPopupWindow();
    virtual bool IsOpened() const = 0;
    // The button the back button presses while this popup is on top (its close button); none keeps
    // the popup open.
    virtual Button* BackButton() const { return nullptr; }
};

class UIController : public Component {
public:
    ~UIController() override;
    static UIController* Instance();

    // Registers the pages under this object (active or not) and hides them; builds the overlay and
    // the system message on top. Then InitPages calls each page's Init once.
    void Init();
    void InitPages();
    void AddPage(UIPage* page);
    void RemovePage(UIPage* page);
    const std::vector<UIPage*>& pages() const { return pages_; }

    static void ShowPage(UIPage* page);
    static void HidePage(UIPage* page, std::function<void()> onClosed = {});
    // Closes at once without animation (and completes a close in progress).
    static void DisablePage(UIPage* page);
    static void OnPageOpened(UIPage* page);
    static void OnPageClosed(UIPage* page);

    template <typename T>
    static T* GetPage() {
        if (auto* c = Instance())
            for (auto* p : c->pages_)
                if (auto* t = dynamic_cast<T*>(p)) return t;
        return nullptr;
    }
    template <typename T>
    static bool HasPage() {
        return GetPage<T>() != nullptr;
    }
    template <typename T>
    static void ShowPage() {
        ShowPage(GetPage<T>());
    }
    template <typename T>
    static void HidePage(std::function<void()> onClosed = {}) {
        HidePage(GetPage<T>(), std::move(onClosed));
    }
    template <typename T>
    static void DisablePage() {
        DisablePage(GetPage<T>());
    }
    template <typename T>
    static bool IsDisplayed() {
        auto* p = GetPage<T>();
        return p && IsDisplayed(p);
    }
    static bool IsDisplayed(const UIPage* page);

    // Raised with the page when it has opened / closed.
    Signal<UIPage*> pageOpened;
    Signal<UIPage*> pageClosed;

    static void OnPopupWindowOpened(IPopupWindow* window);
    static void OnPopupWindowClosed(IPopupWindow* window);
    static bool IsPopupOpened();
    static int OpenedPopupsCount();
    // The open popups in the order they opened (empty without a page controller).
    static const std::vector<IPopupWindow*>& OpenedPopups();
    // Raised with the window and whether it opened.
    Signal<IPopupWindow*, bool> popupStateChanged;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class IPopupWindow;
    static UIController* instance_;
    std::vector<UIPage*> pages_;
    std::vector<IPopupWindow*> popups_;
    bool initialised_ = false;
};

}  // namespace pinfall
