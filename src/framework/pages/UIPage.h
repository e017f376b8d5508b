#pragma once
// Base of the game's pages. A page is a component on an object with its own Canvas; the page
// controller shows it (enables the canvas, then PlayShowAnimation) and hides it (PlayHideAnimation;
// the canvas goes off when the page reports it has closed). A page reports opened at the end of its
// show animation and closed at the end of its hide animation, through ReportOpened / ReportClosed;
// the defaults report at once. Init runs once, when the controller initialises its pages.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Object.h"

namespace pinfall {

class Canvas;

class UIPage : public Component {
public:
    ~UIPage() override;

    virtual void Init() {}
    virtual void PlayShowAnimation();
    virtual void PlayHideAnimation();

    bool IsPageDisplayed() const { return displayed_; }
    // True between a hide request and the closed report.
    bool IsClosing() const { return closing_; }
    Canvas* canvas();
    // Expires when the page is destroyed, for answers that may come after it (advert reports).
    std::weak_ptr<const void> Lifetime() const { return lifetime_; }

protected:
    void Awake() override;
    void ReportOpened();
    void ReportClosed();

private:
    friend class UIController;
    Canvas* canvas_ = nullptr;
    bool displayed_ = false;
    bool closing_ = false;
    bool initialised_ = false;
    std::vector<std::function<void()>> onClosed_;
    std::shared_ptr<const void> lifetime_ = std::make_shared<char>(0);
};

}  // namespace pinfall
