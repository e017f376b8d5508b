#pragma once
// The tutorial overlay: a canvas above the game's pages onto which a tutorial lifts chosen UI
// elements (a booster button, the hint box) over a darkening fade, with an animated pointing hand.
// Lifted elements leave an optional placeholder ("[TUTORIAL DUMMY]") that holds their place in a
// layout, and go back exactly where they were. The hand plays "Click" (a tap: press, release and a
// ripple at the fingertip) or "Show" (pointing: the hand nudges towards its target).
//
// The darkening is modal: while it shows it counts as a popup window, so the board takes no tap
// (the page controller's popup rule) and the pages under it none either (it is drawn over them);
// only the lifted elements, above it, can be pressed. Lifting without the darkening (the first
// level's tutorial) leaves the board free.
//
// The component lives on the overlay's object; its state is static and cleared when it goes.
// Positions given to ActivatePointer are board (world) units; the hand's fingertip lands there.
#include <string>
#include <vector>

#include "engine/Object.h"
#include "framework/pages/UIController.h"
#include "framework/tween/Tween.h"

namespace pinfall {

class Animator;
class Canvas;
class CanvasGroup;
class RectTransform;

class TutorialCanvasController : public Component {
public:
    // Where a lifted element came from, so it can be put back.
    class TransformCase {
    public:
        explicit TransformCase(RectTransform* element);
        void SetNewParent(Transform* transform, bool createDummy);
        void Reset();

        RectTransform* rectTransform = nullptr;
        Transform* parentTransform = nullptr;
        Vec2 anchoredPosition{};
        Vec2 size{};
        Vec3 scale{1, 1, 1};
        Vec3 rotation{};  // local Euler angles, degrees
        int siblingIndex = 0;
        GameObject* dummyObject = nullptr;
        bool isActive = false;

    private:
        Vec2 anchorMin_{}, anchorMax_{}, pivot_{};
    };

    static inline const std::string POINTER_DEFAULT = "Click";
    static inline const std::string POINTER_SHOW_PU = "Show";

    CanvasGroup* fadeCanvasGroup = nullptr;
    Animator* pointerAnimator = nullptr;

    ~TutorialCanvasController() override;

    void Init();

    static void ActivatePointer(Vec3 position, const std::string& animation);
    static void ResetPointer();
    static void ActivateTutorialCanvas(RectTransform* element, bool createDummy, bool fadeImage);
    static void ResetTutorialCanvas();

    static TutorialCanvasController* Instance() { return instance_; }
    // The overlay is drawn (an element is lifted or the hand shows).
    static bool IsShowing();
    static bool IsPointerShown();
    // The darkening is drawn (and holds the board's taps).
    static bool IsDarkened();
    // Where the hand was last sent (board units).
    static Vec3 PointerTarget() { return pointerTarget_; }
    static const std::vector<TransformCase>& ActiveTransformCases() { return activeTransformCases_; }

protected:
    void OnDestroy() override;

private:
    // The darkening's entry in the popup registry.
    class Darkening : public IPopupWindow {
    public:
        bool IsOpened() const override { return IsDarkened(); }
    };
    static void SetDarkened(bool on);
    static void Clear(TutorialCanvasController* owner);
    static inline Darkening darkening_;
    static TutorialCanvasController* instance_;
    static Canvas* tutorialCanvas_;
    static std::vector<TransformCase> activeTransformCases_;
    static TweenCase fadeTweenCase_;
    static Vec3 pointerTarget_;
};

// Builds the overlay (canvas, fade, hand) under parent and returns its controller.
TutorialCanvasController* BuildTutorialCanvas(GameObject* parent);

}  // namespace pinfall
