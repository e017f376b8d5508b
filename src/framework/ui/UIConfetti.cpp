/*
 * Keeps the confetti as plain records in pieces_ and draws each live one as a scaled copy of a
 * single mesh. Play fills the records and wakes the updates; Update moves them, sends fallen ones
 * back up while the duration lasts and ends the run once none is left; Populate turns the rest
 * into render items. step_ grows as the pieces change, which is how LiveStamp reports movement
 * that DrawStamp leaves out.
 */
#include "framework/ui/UIConfetti.h"

#include <cmath>

#include "engine/Time.h"
#include "framework/ui/RectTransform.h"

namespace pinfall {

namespace {
std::uint32_t FreshSeed() {
    // Each shower differs from the last, in a run and across runs.
    static std::mt19937 source{std::random_device{}()};
    // Setting the low bit keeps the result from being 0, the value Play takes as a request for a
    // fresh seed.
    return static_cast<std::uint32_t>(source()) | 1u;
}
// The shape every strip is drawn with, scaled to the strip's size.
constexpr float kStripW = 16, kStripH = 40, kStripRadius = 4;
}  // namespace

UIConfetti::UIConfetti()
    : strip_(std::make_shared<const Mesh>(shapes::RoundedRect(kStripW, kStripH, kStripRadius))) {
    raycastTarget = false;
}

float UIConfetti::Range(float a, float b) {
    return std::uniform_real_distribution<float>(a, b)(rng_);
}

Vec2 UIConfetti::Area() {
    RectTransform* rt = rectTransform();
    return rt ? rt->size() : Vec2{1080, 1920};
}

void UIConfetti::Respawn(Piece& p, float aboveTop) {
    const Vec2 area = Area();
    p.size = {Range(14, 24), Range(30, 52)};
    // Positions count from the rectangle's centre, so half the height is its top edge. The extra
    // 40 is more than half the diagonal of the largest strip (24 by 52, about 29), so a piece with
    // aboveTop 0 starts wholly outside at any angle.
    p.pos = {Range(-area.x * 0.5f, area.x * 0.5f), area.y * 0.5f + 40 + aboveTop};
    p.fall = Range(fallMin, fallMax);
    p.sway = Range(20, 70);
    p.swayRate = Range(2.0f, 5.0f);
    p.phase = Range(0, 2 * kPi);
    p.angle = Range(0, 360);
    p.spin = Range(-360, 360);
    p.color = colors.empty() ? Color::White()
                             : colors[std::uniform_int_distribution<size_t>(0, colors.size() - 1)(rng_)];
    p.alive = true;
    Place(p);
}

// Works out the drawn x and width from time_ and leaves pos alone, so the sway swings about a
// fixed column and cannot drift. The width runs from 0.35 to 1 of size.x: a strip 20 wide thins to
// 7.
void UIConfetti::Place(Piece& p) const {
    p.x = p.pos.x + p.sway * std::sin(p.phase + time_ * p.swayRate);
    // The strip turns about its long axis as it flutters: its width breathes.
    p.width = p.size.x * (0.35f + 0.65f * std::fabs(std::cos(p.phase + time_ * p.swayRate * 1.3f)));
}

void UIConfetti::Play(std::uint32_t seed) {
    pieces_.assign(static_cast<size_t>(std::max(0, count)), Piece{});
    // The generator is seeded and the clock reset before the first Respawn, which draws from one
    // and, through Place, reads the other.
    rng_.seed(seed ? seed : FreshSeed());
    time_ = 0;
    // With a height of 1920, startInside gives y from 960 down to -960, exactly the rectangle;
    // otherwise y runs from 1000 to 2920.
    const float height = Area().y;
    // The first wave is spread over a screen's height above the top, so it rains in at once, or
    // over the rectangle itself.
    for (Piece& p : pieces_) Respawn(p, startInside ? -Range(40, height + 40) : Range(0, height));
    playing_ = true;
    ++step_;
    UILook::NoteChange();
    // Update pauses itself when idle, so a new shower has to wake it.
    ResumeUpdates();
}

void UIConfetti::Stop() {
    for (Piece& p : pieces_) p.alive = false;
    playing_ = false;
    ++step_;
    UILook::NoteChange();
}

int UIConfetti::VisibleCount() const {
    int n = 0;
    for (const Piece& p : pieces_) n += p.alive;
    return n;
}

void UIConfetti::OnEnable() {
    if (playOnEnable) Play(seed);
}

void UIConfetti::Update() {
    if (!playing_) {
        PauseUpdates();
        return;
    }
    const float dt = Time::unscaledDeltaTime();
    time_ += dt;
    const float bottom = -Area().y * 0.5f - 60;
    int alive = 0;
    for (Piece& p : pieces_) {
        if (!p.alive) continue;
        p.pos.y -= p.fall * dt;
        p.angle += p.spin * dt;
        if (p.pos.y < bottom) {
            if (time_ < duration) {
                // The random extra height spreads out pieces that reach the bottom in the same
                // frame.
                Respawn(p, Range(0, 120));
            } else {
                p.alive = false;
                continue;
            }
        }
        ++alive;
        Place(p);
    }
    if (alive == 0) playing_ = false;
    if (dt != 0) ++step_;
}

void UIConfetti::Populate(RenderList& list, const Affine2& toPixels, const UIDrawState& state, int& order) {
    const Color tint = DrawColor(state);
    if (tint.a <= 0.0f) return;
    RectTransform* rt = rectTransform();
    const Vec2 centre = rt ? rt->rect().Center() : Vec2{};
    RenderItem item = BaseItem(state, order);
    if (clipToArea && rt) {
        const Rect px = PixelBounds(toPixels, rt->rect());
        // A clip that is already set is narrowed, not replaced, so the pieces stay inside both
        // areas.
        item.clipRect = item.clip ? Intersect(item.clipRect, px) : px;
        item.clip = true;
    }
    item.kind = RenderItem::Kind::Mesh;
    item.mesh = strip_.get();
    for (const Piece& p : pieces_) {
        if (!p.alive) continue;
        // Dead pieces take no order number, so the numbers used never exceed LiveSpan.
        item.order = order++;
        item.color = p.color * tint;
        item.toPixels = toPixels * Affine2::TRS({centre.x + p.x, centre.y + p.pos.y}, p.angle,
                                                {p.width / kStripW, p.size.y / kStripH});
        list.Add(item);
    }
}

std::uint64_t UIConfetti::LiveStamp() const {
    RectTransform* rt = const_cast<UIConfetti*>(this)->rectTransform();
    Stamp s;
    s << step_ << DrawStamp() << clipToArea << (rt ? rt->rect() : Rect{});
    return s.value();
}

std::uint64_t UIConfetti::DrawStamp() const {
    Stamp s;
    // The pieces are drawn afresh every frame (LiveSpan); what the canvas keeps is their span.
    s << color_ << tint.value() << pieces_.size();
    return s.value();
}

}  // namespace pinfall
