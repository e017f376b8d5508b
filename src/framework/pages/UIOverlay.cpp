/*
 * Keeps one screen cover, built in code on first use, and drives its alpha with a single tween.
 * Show and Hide both go through Get; when no overlay can be built they run the callback directly,
 * so a scene change waiting on it still proceeds. The canvas's enabled flag is the shared state:
 * DoShow sets it, the end of DoHide clears it, and the queries and Update read it.
 */
#include "framework/pages/UIOverlay.h"

#include <cmath>

#include "engine/Engine.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/UIStyle.h"

namespace pinfall {

UIOverlay* UIOverlay::instance_ = nullptr;

UIOverlay::~UIOverlay() {
    if (instance_ == this) instance_ = nullptr;
}

UIOverlay* UIOverlay::Instance() {
    return instance_;
}

UIOverlay* UIOverlay::Get() {
    if (instance_) return instance_;
    Engine* e = Engine::Current();
    if (!e || !e->scenes.active()) return nullptr;
    return Create(nullptr);
}

UIOverlay* UIOverlay::Create(GameObject* parent) {
    Canvas* canvas = ui_style::MakeCanvas(parent, "Overlay", kSortOrder, true);
    GameObject* root = canvas->gameObject();
    auto* overlay = root->AddComponent<UIOverlay>();
    instance_ = overlay;
    overlay->canvas_ = canvas;
    overlay->cover_ = ui_style::MakeDim(root, 1.0f);
    overlay->cover_->SetColor(Color::FromHex("#172646").WithAlpha(0));
    // Eight dots on a ring, fading along it.
    auto* spin = CreateUIObject("Loading", root);
    spin->SetSize({160, 160});
    for (int i = 0; i < 8; ++i) {
        // Dots sit 45 degrees apart on a radius of 60: dot 2 lands at about (0, 60) with alpha
        // 0.25 + 0.75 * 2 / 7, about 0.46.
        float a = static_cast<float>(i) * kPi / 4;
        Image* dot = ui_style::MakeImage(spin->gameObject(), "Dot", {30, 30},
                                         Color{1, 1, 1, 0.25f + 0.75f * i / 7.0f}, ImageShape::Circle);
        dot->raycastTarget = false;
        dot->rectTransform()->SetAnchoredPosition({std::cos(a) * 60, std::sin(a) * 60});
    }
    overlay->spinner_ = spin->gameObject();
    overlay->spinner_->SetActive(false);
    // Starts switched off, so a Hide before the first Show takes the early way out in DoHide.
    canvas->SetEnabled(false);
    return overlay;
}

void UIOverlay::Show(float duration, std::function<void()> onShown, bool showLoading) {
    if (auto* o = Get()) {
        o->DoShow(duration, std::move(onShown), showLoading);
    } else if (onShown) {
        onShown();
    }
}

void UIOverlay::Hide(float duration, std::function<void()> onHidden) {
    if (auto* o = Get()) {
        o->DoHide(duration, std::move(onHidden));
    } else if (onHidden) {
        onHidden();
    }
}

bool UIOverlay::IsVisible() {
    return instance_ && instance_->canvas_->enabled();
}

float UIOverlay::Opacity() {
    return instance_ && instance_->canvas_->enabled() ? instance_->cover_->color().a : 0.0f;
}

void UIOverlay::DoShow(float duration, std::function<void()> onShown, bool loading) {
    fade_.Kill();
    canvas_->SetEnabled(true);
    spinner_->SetActive(loading);
    fade_ = Tween::DoAlpha(cover_, 1.0f, duration).SetEasing(Ease::Linear).OnComplete(std::move(onShown));
}

void UIOverlay::DoHide(float duration, std::function<void()> onHidden) {
    fade_.Kill();
    if (!canvas_->enabled()) {
        if (onHidden) onHidden();
        return;
    }
    fade_ = Tween::DoAlpha(cover_, 0.0f, duration)
                .SetEasing(Ease::Linear)
                .OnComplete([this, cb = std::move(onHidden)] {
                    canvas_->SetEnabled(false);
                    spinner_->SetActive(false);
                    // Runs last, so a Show made inside the callback is not undone by the canvas
                    // going off.
                    if (cb) cb();
                });
}

void UIOverlay::Update() {
    if (!spinner_ || !spinner_->activeInHierarchy() || !canvas_->enabled()) return;
    // Unscaled time keeps the ring turning while game time is stopped; at 300 degrees a second a
    // turn takes 1.2 seconds.
    spin_ = std::fmod(spin_ - 300.0f * Engine::Get().time.unscaledDeltaTime, 360.0f);
    spinner_->transform()->SetLocalEulerAngles({0, 0, spin_});
}

}  // namespace pinfall
