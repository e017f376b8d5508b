/*
 * Shows short-lived labels that pop in, rise and fade, drawn from a pool on one canvas. A spawn
 * finds or creates the service, makes sure its canvas exists, takes a label and starts its tweens.
 * The end of the fade deactivates the label, and being inactive is what marks it free for the next
 * spawn.
 */
#include "framework/ui/FloatingTextService.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "framework/tween/Tween.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIStyle.h"

namespace pinfall {

FloatingTextService* FloatingTextService::instance_ = nullptr;

FloatingTextService::~FloatingTextService() {
    // A newer service may have taken over the pointer in Awake, so an older one clears it only if
    // it is still the current one.
    if (instance_ == this) instance_ = nullptr;
}

FloatingTextService* FloatingTextService::Instance() {
    return instance_;
}

void FloatingTextService::Awake() {
    instance_ = this;
}

void FloatingTextService::Init() {
    if (canvas_) return;
    canvas_ = ui_style::MakeCanvas(gameObject(), "Floating Text", kSortOrder, true)->gameObject();
}

Text* FloatingTextService::Take() {
    // The pool grows only when every label is active, so its size is the largest number shown at
    // once.
    for (auto* t : pool_)
        if (!t->gameObject()->activeSelf()) {
            t->gameObject()->SetActive(true);
            return t;
        }
    Text* t = ui_style::MakeText(canvas_, "", 72, {900, 160});
    pool_.push_back(t);
    return t;
}

Text* FloatingTextService::Spawn(std::string_view text, Vec2 uiPosition, Color color, float fontSize,
                                 float rise, float duration) {
    FloatingTextService* s = instance_;
    if (!s) {
        Engine* e = Engine::Current();
        if (!e || !e->scenes.active()) return nullptr;
        s = GameObject::Create("[Floating Text]")->AddComponent<FloatingTextService>();
    }
    s->Init();
    Text* t = s->Take();
    Tween::KillTweensOf(t->gameObject());
    // A reused label still carries its last run's text, size, place and scale, so all are set
    // again before the tweens start.
    t->SetText(text);
    t->SetColor(color);
    t->fontSize = fontSize;
    Transform* tr = t->transform();
    tr->SetPosition({uiPosition.x, uiPosition.y, 0});
    tr->SetLocalScale({0.6f, 0.6f, 1});
    Tween::DoScale(tr, 1.0f, 0.2f).SetEasing(Ease::BackOut);
    Tween::DoPosition(tr, {uiPosition.x, uiPosition.y + rise, 0}, duration).SetEasing(Ease::QuartOut);
    // The fade waits 40% of the duration and takes the other 60%: for 1 second it runs from 0.4 to
    // 1.0, ending with the rise.
    Tween::DoAlpha(t, 0.0f, duration * 0.6f)
        .SetDelay(duration * 0.4f)
        .SetEasing(Ease::QuadIn)
        .OnComplete([t] { t->gameObject()->SetActive(false); });
    return t;
}

Text* FloatingTextService::SpawnAtWorld(std::string_view text, Vec3 boardPosition, Color color,
                                        float fontSize) {
    Camera* cam = Camera::main();
    Canvas* canvas = Canvas::Main();
    Vec2 screen = cam ? cam->WorldToScreen(boardPosition.xy()) : boardPosition.xy();
    // Without a canvas, pixels are divided by the default pixels per unit to get canvas units.
    Vec2 ui = canvas ? canvas->ScreenToWorld(screen) : screen / DefaultCanvasScale();
    return Spawn(text, ui, color, fontSize);
}

int FloatingTextService::ActiveCount() {
    if (!instance_) return 0;
    int n = 0;
    for (auto* t : instance_->pool_) n += t->gameObject()->activeSelf();
    return n;
}

}  // namespace pinfall
