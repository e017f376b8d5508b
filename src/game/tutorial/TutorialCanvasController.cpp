#include "game/tutorial/TutorialCanvasController.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Mesh.h"
#include "framework/tween/Ease.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/CanvasGroup.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/UIStyle.h"

namespace pinfall {

using namespace ui_style;

TutorialCanvasController* TutorialCanvasController::instance_ = nullptr;
Canvas* TutorialCanvasController::tutorialCanvas_ = nullptr;
std::vector<TutorialCanvasController::TransformCase> TutorialCanvasController::activeTransformCases_;
TweenCase TutorialCanvasController::fadeTweenCase_;
Vec3 TutorialCanvasController::pointerTarget_{};

namespace {

constexpr int kOverlaySortOrder = 90;  // above the in-game page and its stage cover, below the system message
constexpr float kFadeAlpha = 0.72f;
constexpr float kFadeDuration = 0.3f;
constexpr float kPointerScale = 0.85f;
constexpr float kClickLean = 18;   // degrees: a right hand reaching up to its target
constexpr float kShowReach = 230;  // canvas units from the pointer down to the fingertip when showing

// ---------------------------------------------------------------- the hand

// A cartoon hand pointing up with its index finger; the fingertip is the mesh's origin, so the
// hand's object is placed right on its target. Dark outline pieces go under the white fill.
MeshPtr HandMesh() {
    const Color outline = Color::FromHex("#2B3550");
    const Color skin = Color::FromHex("#FFFFFF");
    const Color shade = Color::FromHex("#DDE3EE");
    const Color cuff = Color::FromHex("#4B9BE8");
    auto finger = [](Vec2 a, Vec2 b, float r) { return shapes::Capsule(a, b, r); };
    auto palm = [](float grow) { return shapes::RoundedRect(150 + grow, 140 + grow, 44 + grow / 2); };
    auto cuffMesh = [](float grow) { return shapes::RoundedRect(138 + grow, 52 + grow, 16 + grow / 2); };
    const float edge = 7;
    auto at = [](Vec2 p) { return Affine2::Translation(p); };
    const Vec2 knuckles[] = {{52, -134}, {86, -146}, {112, -164}};
    // The dark silhouette, its edge smoothed by the backend.
    Mesh m;
    m.Append(finger({0, -18}, {0, -128}, 26 + edge), {}, outline);
    m.Append(palm(edge * 2), at({38, -196}), outline);
    for (Vec2 c : knuckles) m.Append(shapes::Circle(24 + edge), at(c), outline);
    m.Append(finger({-28, -192}, {-60, -140}, 20 + edge), {}, outline);
    m.Append(cuffMesh(edge * 2), at({42, -286}), outline);
    // The fill lies inside the silhouette, so its pieces need no smoothed edges of their own (they
    // would show as seams where the pieces overlap).
    Mesh fill;
    fill.Append(finger({0, -18}, {0, -128}, 26), {}, skin);
    fill.Append(palm(0), at({38, -196}), skin);
    for (Vec2 c : knuckles) fill.Append(shapes::Circle(24), at(c), skin);
    fill.Append(finger({-28, -192}, {-60, -140}, 20), {}, skin);
    // A soft crease between the folded fingers and the palm, the nail, the cuff.
    fill.Append(shapes::Capsule({30, -170}, {104, -186}, 5), {}, shade);
    fill.Append(shapes::RoundedRect(26, 22, 10), at({0, -30}), shade);
    fill.Append(cuffMesh(0), at({42, -286}), cuff);
    fill.outlines.clear();
    m.Append(fill);
    m.ComputeBounds();
    return std::make_shared<Mesh>(std::move(m));
}

// The two animation states of the hand. The pointer object itself stays on the target; the hand
// inside it moves, and the ripple ring spreads from the fingertip on a tap.
std::shared_ptr<AnimatorController> PointerAnimations(Transform* hand, Image* ripple) {
    auto controller = std::make_shared<AnimatorController>();
    const Vec3 rest{34, -34, 0};  // where the hand waits between taps, below and right of the target
    AnimatorState click;
    click.name = TutorialCanvasController::POINTER_DEFAULT;
    click.length = 1.1f;
    click.loop = true;
    click.sample = [hand, ripple, rest](GameObject&, float t) {
        // 0 … 0.3 reach the target, 0.3 … 0.42 press, 0.42 … 0.6 release, then drift back.
        float reach = 0, press = 0;
        if (t < 0.3f) {
            reach = easing::Evaluate(Ease::QuadOut, t / 0.3f);
        } else if (t < 0.42f) {
            reach = 1;
            press = easing::Evaluate(Ease::QuadOut, (t - 0.3f) / 0.12f);
        } else if (t < 0.6f) {
            reach = 1;
            press = 1 - easing::Evaluate(Ease::QuadIn, (t - 0.42f) / 0.18f);
        } else {
            reach = 1 - easing::Evaluate(Ease::QuadInOut, (t - 0.6f) / 0.4f);
        }
        reach = std::clamp(reach, 0.0f, 1.0f);
        hand->SetLocalPosition(rest * (1 - reach) + Vec3{0, -6, 0} * press);
        hand->SetLocalEulerAngles({0, 0, kClickLean});
        const float s = 1 - 0.1f * press;
        hand->SetLocalScale({s, s, 1});
        // The ripple spreads from the moment the finger touches.
        const float r = (t - 0.36f) / 0.5f;
        if (r > 0 && r < 1) {
            const float grow = 0.35f + 1.25f * easing::Evaluate(Ease::QuadOut, r);
            ripple->transform()->SetLocalScale({grow, grow, 1});
            ripple->SetColor(ripple->color().WithAlpha(0.85f * (1 - r)));
        } else {
            ripple->SetColor(ripple->color().WithAlpha(0));
        }
    };
    AnimatorState show;
    show.name = TutorialCanvasController::POINTER_SHOW_PU;
    show.length = 0.9f;
    show.loop = true;
    show.sample = [hand, ripple](GameObject&, float t) {
        // Hanging from above and pointing down at what sits under the pointer, nudging towards it
        // and back, like a finger saying "this one".
        const float k = 0.5f - 0.5f * std::cos(t * 6.2831853f);
        hand->SetLocalEulerAngles({0, 0, 180 + kClickLean});
        hand->SetLocalPosition(Vec3{0, -kShowReach, 0} + Vec3{0, 40, 0} * (1 - k));
        const float s = 1 + 0.06f * k;
        hand->SetLocalScale({s, s, 1});
        ripple->SetColor(ripple->color().WithAlpha(0));
    };
    controller->entry = click.name;
    controller->states.push_back(std::move(click));
    controller->states.push_back(std::move(show));
    return controller;
}

Transform* OverlayTransform() {
    return TutorialCanvasController::Instance() ? TutorialCanvasController::Instance()->transform() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- TransformCase

TutorialCanvasController::TransformCase::TransformCase(RectTransform* element) : rectTransform(element) {
    if (!element) return;
    Transform* t = element->transform();
    siblingIndex = t->GetSiblingIndex();
    parentTransform = t->parent();
    anchoredPosition = element->anchoredPosition();
    size = element->size();
    scale = t->localScale();
    rotation = t->localEulerAngles();
    anchorMin_ = element->anchorMin();
    anchorMax_ = element->anchorMax();
    pivot_ = element->pivot();
    isActive = true;
}

void TutorialCanvasController::TransformCase::SetNewParent(Transform* transform, bool createDummy) {
    if (!rectTransform || !transform) return;
    if (createDummy && parentTransform) {
        RectTransform* dummy = CreateUIObject("[TUTORIAL DUMMY]", parentTransform->gameObject());
        dummy->transform()->SetSiblingIndex(siblingIndex);
        dummy->SetAnchors(anchorMin_, anchorMax_);
        dummy->SetPivot(pivot_);
        dummy->SetSize(size);
        dummy->SetAnchoredPosition(anchoredPosition);
        dummy->transform()->SetLocalScale(scale);
        dummy->transform()->SetLocalEulerAngles(rotation);
        dummy->gameObject()->SetActive(true);
        dummyObject = dummy->gameObject();
    }
    rectTransform->gameObject()->SetParent(transform->gameObject(), /*keepWorldPose=*/true);
    // A stretched element would take its size from the overlay; it keeps the one it had.
    rectTransform->SetSize(size);
}

void TutorialCanvasController::TransformCase::Reset() {
    if (!isActive) return;
    isActive = false;
    if (dummyObject) {
        GameObject::Destroy(dummyObject);
        dummyObject = nullptr;
    }
    if (!rectTransform) return;
    if (parentTransform)
        rectTransform->gameObject()->SetParent(parentTransform->gameObject(), /*keepWorldPose=*/true);
    rectTransform->SetAnchors(anchorMin_, anchorMax_);
    rectTransform->SetPivot(pivot_);
    rectTransform->SetSize(size);
    rectTransform->SetAnchoredPosition(anchoredPosition);
    rectTransform->transform()->SetLocalScale(scale);
    rectTransform->transform()->SetLocalEulerAngles(rotation);
    rectTransform->transform()->SetSiblingIndex(siblingIndex);
}

// ---------------------------------------------------------------- controller

TutorialCanvasController::~TutorialCanvasController() {
    Clear(this);
}

void TutorialCanvasController::OnDestroy() {
    Clear(this);
}

void TutorialCanvasController::Clear(TutorialCanvasController* owner) {
    if (instance_ != owner) return;
    fadeTweenCase_.Kill();
    SetDarkened(false);
    instance_ = nullptr;
    tutorialCanvas_ = nullptr;
    activeTransformCases_.clear();
}

void TutorialCanvasController::Init() {
    instance_ = this;
    tutorialCanvas_ = GetComponent<Canvas>();
    if (tutorialCanvas_) tutorialCanvas_->SetEnabled(false);
    activeTransformCases_.clear();
}

bool TutorialCanvasController::IsShowing() {
    return tutorialCanvas_ && tutorialCanvas_->enabled();
}

bool TutorialCanvasController::IsPointerShown() {
    return IsShowing() && instance_->pointerAnimator &&
           instance_->pointerAnimator->gameObject()->activeSelf();
}

void TutorialCanvasController::ActivatePointer(Vec3 position, const std::string& animation) {
    if (!instance_ || !instance_->pointerAnimator || !tutorialCanvas_) return;
    GameObject* pointer = instance_->pointerAnimator->gameObject();
    pointer->SetActive(true);
    pointerTarget_ = position;
    // The target is on the board: through the camera to the screen, then into the overlay's units.
    Vec2 onCanvas{position.x, position.y};
    if (Camera* cam = Camera::main())
        onCanvas = tutorialCanvas_->ScreenToWorld(cam->WorldToScreen({position.x, position.y}));
    pointer->transform()->SetPosition({onCanvas.x, onCanvas.y, 0});
    Vec3 local = pointer->transform()->localPosition();
    pointer->transform()->SetLocalPosition({local.x, local.y, 0});
    pointer->transform()->SetAsLastSibling();
    // Pointing down at a booster, the hand leans in from the left; over the left half of the board
    // it comes from the right instead, so it never leaves the screen.
    const bool mirrored = animation == POINTER_SHOW_PU && position.x < 0;
    pointer->transform()->SetLocalScale({mirrored ? -kPointerScale : kPointerScale, kPointerScale, 1});
    tutorialCanvas_->SetEnabled(true);
    instance_->pointerAnimator->Play(animation, 0);
}

void TutorialCanvasController::ResetPointer() {
    if (!instance_) return;
    if (instance_->pointerAnimator) instance_->pointerAnimator->gameObject()->SetActive(false);
    if (tutorialCanvas_) tutorialCanvas_->SetEnabled(false);
}

void TutorialCanvasController::ActivateTutorialCanvas(RectTransform* element, bool createDummy,
                                                      bool fadeImage) {
    if (!instance_ || !element) return;
    TransformCase c(element);
    c.SetNewParent(OverlayTransform(), createDummy);
    activeTransformCases_.push_back(c);
    if (tutorialCanvas_) tutorialCanvas_->SetEnabled(true);
    CanvasGroup* fade = instance_->fadeCanvasGroup;
    if (fadeImage && fade && !fade->gameObject()->activeSelf()) {
        fadeTweenCase_.Kill();
        fade->gameObject()->SetActive(true);
        fade->alpha = 0;
        fadeTweenCase_ = Tween::DoAlpha(fade, 1, kFadeDuration);
        SetDarkened(true);
    }
}

bool TutorialCanvasController::IsDarkened() {
    return instance_ && instance_->fadeCanvasGroup && instance_->fadeCanvasGroup->gameObject()->activeSelf();
}

void TutorialCanvasController::SetDarkened(bool on) {
    if (on) {
        UIController::OnPopupWindowOpened(&darkening_);
    } else {
        UIController::OnPopupWindowClosed(&darkening_);
    }
}

void TutorialCanvasController::ResetTutorialCanvas() {
    if (!instance_) return;
    for (auto& c : activeTransformCases_) c.Reset();
    activeTransformCases_.clear();
    fadeTweenCase_.Kill();
    if (CanvasGroup* fade = instance_->fadeCanvasGroup) {
        fade->alpha = 0;
        fade->gameObject()->SetActive(false);
    }
    SetDarkened(false);
    if (instance_->pointerAnimator) instance_->pointerAnimator->gameObject()->SetActive(false);
    if (tutorialCanvas_) tutorialCanvas_->SetEnabled(false);
}

TutorialCanvasController* BuildTutorialCanvas(GameObject* parent) {
    Canvas* canvas = MakeCanvas(parent, "Tutorial Canvas", kOverlaySortOrder, true);
    GameObject* root = canvas->gameObject();
    auto* controller = root->AddComponent<TutorialCanvasController>();

    Image* fade = MakeDim(root, kFadeAlpha);
    fade->gameObject()->SetName("Fade");
    controller->fadeCanvasGroup = fade->gameObject()->AddComponent<CanvasGroup>();
    fade->gameObject()->SetActive(false);

    RectTransform* pointer = CreateUIObject("Pointer", root);
    pointer->SetSize({0, 0});
    Image* ripple = MakeMeshImage(pointer->gameObject(), "Ripple", {120, 120},
                                  std::make_shared<Mesh>(shapes::Ring(60, 48)), Color::White().WithAlpha(0));
    Image* hand = MakeMeshImage(pointer->gameObject(), "Hand", {300, 340}, HandMesh());
    hand->transform()->SetLocalEulerAngles({0, 0, kClickLean});
    pointer->transform()->SetLocalScale({kPointerScale, kPointerScale, 1});
    controller->pointerAnimator =
        pointer->gameObject()->AddComponent<Animator>(PointerAnimations(hand->transform(), ripple));
    pointer->gameObject()->SetActive(false);
    return controller;
}

}  // namespace pinfall
