/*
 * Sends pooled icons from one rectangle to another with chained tweens and reports when the last
 * one has arrived. A single instance, created on demand on its own canvas, owns the pool and the
 * count of icons in flight. Each Spawn makes one shared record that the icons' callbacks hold
 * together; it counts arrivals and keeps the caption and the callback until the end.
 */
#include "framework/ui/UICurrencyFly.h"

#include <cmath>
#include <map>
#include <memory>

#include "engine/Engine.h"
#include "framework/tween/Tween.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/FloatingTextService.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/UIStyle.h"

namespace pinfall {

UICurrencyFly* UICurrencyFly::instance_ = nullptr;

namespace {
// A local static is built on first use, so cases can be registered before any instance exists,
// even during static initialisation.
std::map<int, UICurrencyFly::CaseStyle>& Cases() {
    static std::map<int, UICurrencyFly::CaseStyle> cases;
    return cases;
}
}  // namespace

// Clears the pointer only if it is this object's, so the next Get can create a new instance.
UICurrencyFly::~UICurrencyFly() {
    if (instance_ == this) instance_ = nullptr;
}

// Bytes are read as unsigned, so names outside ASCII hash alike whether or not char is signed. The
// unsigned product wraps by definition, and the result may be negative as an int.
int UICurrencyFly::Hash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// Replaces an earlier style for the same hash, but icons already in the pool keep the look they
// were built with.
void UICurrencyFly::RegisterCase(int hash, CaseStyle style) {
    Cases()[hash] = std::move(style);
}

// Gives null without an engine or an active scene; Spawn then treats the flight as already landed.
UICurrencyFly* UICurrencyFly::Get() {
    if (instance_) return instance_;
    Engine* e = Engine::Current();
    if (!e || !e->scenes.active()) return nullptr;
    Canvas* c = ui_style::MakeCanvas(nullptr, "Currency Fly", kSortOrder);
    instance_ = c->gameObject()->AddComponent<UICurrencyFly>();
    return instance_;
}

int UICurrencyFly::FlyingCount() {
    return instance_ ? instance_->flying_ : 0;
}

// Reuses a hidden icon of the same case, or builds one and adds it to the pool. An inactive object
// marks a free icon, so landing must hide it. An unregistered case gets the default style.
GameObject* UICurrencyFly::TakeIcon(int caseHash) {
    for (auto& icon : pool_)
        if (icon.caseHash == caseHash && !icon.obj->activeSelf()) {
            icon.obj->SetActive(true);
            return icon.obj;
        }
    auto it = Cases().find(caseHash);
    CaseStyle style = it != Cases().end() ? it->second : CaseStyle{};
    Image* img;
    if (!style.texture.empty()) {
        img = ui_style::MakeImage(gameObject(), "Icon", {style.size, style.size}, Color::White());
        img->texture = style.texture;
    } else {
        img = ui_style::MakeImage(gameObject(), "Icon", {style.size, style.size}, style.color,
                                  ImageShape::Circle);
        Image* inner =
            ui_style::MakeImage(img->gameObject(), "Inner", {style.size * 0.62f, style.size * 0.62f},
                                style.inner, ImageShape::Circle);
        inner->raycastTarget = false;
    }
    img->raycastTarget = false;
    pool_.push_back({img->gameObject(), caseHash});
    return img->gameObject();
}

// The end point is read once here, so icons do not follow a target that moves during the flight.
void UICurrencyFly::Spawn(int caseHash, RectTransform* from, RectTransform* to, int count,
                          std::string_view caption, std::function<void()> onLanded) {
    UICurrencyFly* fx = from && to && count > 0 ? Get() : nullptr;
    if (!fx) {
        // Runs before Spawn returns, so a caller must be ready for the callback at that point.
        if (onLanded) onLanded();
        return;
    }
    // Root canvases share world space, so world centres work across canvases.
    Vec2 start = from->WorldCenter();
    Vec2 end = to->WorldCenter();
    Transform* target = to->transform();
    GameObject* targetObj = to->gameObject();
    struct Flight {
        int left;
        std::function<void()> onLanded;
        std::string caption;
        TweenCase targetAlive;  // tied to the target: killed if the target goes during the flight
        TweenCase push;
    };
    auto flight = std::make_shared<Flight>(Flight{count, std::move(onLanded), std::string(caption), {}, {}});
    // Serves only as a sign of life: a delay this long does not run out in practice, so the tween
    // stays active until the target goes or the last icon lands.
    flight->targetAlive = Tween::DelayedCall(1e9f, nullptr, targetObj);
    for (int i = 0; i < count; ++i) {
        GameObject* icon = fx->TakeIcon(caseHash);
        ++fx->flying_;
        Transform* t = icon->transform();
        t->SetPosition({start.x, start.y, 0});
        t->SetLocalScale({0.4f, 0.4f, 1});
        // A burst around the start, then a stream into the target.
        fx->random_ = fx->random_ * 1103515245u + 12345u;
        float angle = static_cast<float>((fx->random_ >> 8) % 3600) * 0.1f * kDeg2Rad;
        fx->random_ = fx->random_ * 1103515245u + 12345u;
        // Icons burst out to between 70 and 169 units from the start.
        float radius = 70.0f + static_cast<float>((fx->random_ >> 8) % 100);
        Vec2 burst = start + Vec2{std::cos(angle), std::sin(angle)} * radius;
        // Icons leave the burst 0.05 seconds apart: the third waits 0.1 and lands after about 0.28
        // + 0.1 + 0.45 = 0.83 seconds.
        float wait = 0.05f * static_cast<float>(i);
        Tween::DoScale(t, 1.0f, 0.25f).SetEasing(Ease::BackOut);
        // The second leg starts from the completion of the first, so two position tweens never
        // pull at the same icon.
        Tween::DoPosition(t, {burst.x, burst.y, 0}, 0.28f).SetEasing(Ease::QuadOut).OnComplete([=] {
            Tween::DoScale(t, 0.75f, 0.45f).SetDelay(wait).SetEasing(Ease::SineIn);
            Tween::DoPosition(t, {end.x, end.y, 0}, 0.45f)
                .SetDelay(wait)
                .SetEasing(Ease::SineIn)
                .OnComplete([=] {
                    icon->SetActive(false);
                    // Goes through instance_ and not the captured fx, as the instance may have
                    // been destroyed by then.
                    if (instance_) --instance_->flying_;
                    if (flight->targetAlive.IsActive()) {
                        // Hits can come faster than a push ends. Stopping the old one and
                        // restoring scale 1 makes each push start from the normal size.
                        flight->push.Kill();
                        target->SetLocalScale({1, 1, 1});
                        flight->push = Tween::PushScale(target, {1.15f, 1.15f, 1}, {1, 1, 1}, 0.06f, 0.1f,
                                                        Ease::QuadOut, Ease::QuadIn);
                    }
                    if (--flight->left == 0) {
                        flight->targetAlive.Kill();
                        if (!flight->caption.empty()) FloatingTextService::Spawn(flight->caption, end);
                        // Moved out of the record before the call, so it runs once. The icons are
                        // hidden and uncounted by now, so a callback that spawns again can reuse
                        // them.
                        auto cb = std::move(flight->onLanded);
                        if (cb) cb();
                    }
                });
        });
    }
}

}  // namespace pinfall
