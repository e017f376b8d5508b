#pragma once
// The full-screen overlay that covers scene changes: Show fades a dark cover in and then calls back
// (the caller swaps what lies below), Hide fades it out. While any of it shows it takes every tap. The
// loading animation is a ring of dots turning in the middle. Fades run on scaled game time. A Show
// while a fade runs continues from the current opacity and replaces the pending callback.
#include <functional>

#include "engine/Object.h"
#include "framework/tween/Tween.h"

namespace pinfall {

class Canvas;
class Image;

class UIOverlay : public Component {
public:
    static constexpr int kSortOrder = 900;

    static UIOverlay* Instance();
    // Builds the overlay under parent (a root canvas of its own when parent is null).
    static UIOverlay* Create(GameObject* parent);

    static void Show(float duration, std::function<void()> onShown, bool showLoading = false);
    static void Hide(float duration, std::function<void()> onHidden = {});
    // The cover is on screen (fading or full).
    static bool IsVisible();
    static float Opacity();

    ~UIOverlay() override;

protected:
    void Update() override;

private:
    static UIOverlay* Get();
    void DoShow(float duration, std::function<void()> onShown, bool loading);
    void DoHide(float duration, std::function<void()> onHidden);

    static UIOverlay* instance_;
    Canvas* canvas_ = nullptr;
    Image* cover_ = nullptr;
    GameObject* spinner_ = nullptr;
    TweenCase fade_;
    float spin_ = 0;
};

}  // namespace pinfall
