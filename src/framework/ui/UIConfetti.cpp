/*
 * Animates a fixed set of small images that is created once and reused by every shower. Play
 * places all pieces and starts the clock; Update moves them, sends fallen ones back to the top
 * while the duration lasts, then hides them one by one. When none is left the component pauses its
 * own updates until the next Play.
 */
#include "framework/ui/UIConfetti.h"

#include <cmath>

#include "engine/Time.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/UIStyle.h"

namespace pinfall {

namespace {
std::uint32_t FreshSeed() {
    // Each shower differs from the last, in a run and across runs.
    static std::mt19937 source{std::random_device{}()};
    // The low bit is set so the result is never 0, the value that asks Play for a fresh seed.
    return static_cast<std::uint32_t>(source()) | 1u;
}
}  // namespace

float UIConfetti::Range(float a, float b) {
    return std::uniform_real_distribution<float>(a, b)(rng_);
}

// The number of pieces is fixed once some exist; later changes to count have no effect. A negative
// count makes none.
void UIConfetti::EnsurePieces() {
    if (!pieces_.empty()) return;
    pieces_.resize(static_cast<size_t>(std::max(0, count)));
    for (Piece& p : pieces_) {
        p.image =
            ui_style::MakeImage(gameObject(), "Piece", {16, 40}, Color::White(), ImageShape::RoundedRect, 4);
        p.image->raycastTarget = false;
        p.image->gameObject()->SetActive(false);
    }
}

// Gives the piece new random values and shows it. Positions are relative to the centre: in an area
// 1920 high the top is 960, so aboveTop 0 starts at 1000 and a negative value starts lower, inside
// the rectangle.
void UIConfetti::Respawn(Piece& p, float aboveTop) {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    const Vec2 area = rt ? rt->size() : Vec2{1080, 1920};
    p.size = {Range(14, 24), Range(30, 52)};
    p.pos = {Range(-area.x * 0.5f, area.x * 0.5f), area.y * 0.5f + 40 + aboveTop};
    p.fall = Range(fallMin, fallMax);
    p.sway = Range(20, 70);
    p.swayRate = Range(2.0f, 5.0f);
    p.phase = Range(0, 2 * kPi);
    p.angle = Range(0, 360);
    p.spin = Range(-360, 360);
    const Color c = colors.empty()
                        ? Color::White()
                        : colors[std::uniform_int_distribution<size_t>(0, colors.size() - 1)(rng_)];
    p.image->SetColor(c);
    p.image->rectTransform()->SetSize(p.size);
    p.alive = true;
    p.image->gameObject()->SetActive(true);
}

// May be called during a shower, which then starts over. Seeding comes before the first Respawn,
// so a given seed repeats the opening wave for the same settings.
void UIConfetti::Play(std::uint32_t seed) {
    EnsurePieces();
    rng_.seed(seed ? seed : FreshSeed());
    auto* rt = gameObject()->GetComponent<RectTransform>();
    const float height = rt ? rt->size().y : 1920;
    // The first wave is spread over a screen's height above the top, so it rains in at once, or
    // over the rectangle itself.
    for (Piece& p : pieces_) Respawn(p, startInside ? -Range(40, height + 40) : Range(0, height));
    time_ = 0;
    playing_ = true;
    ResumeUpdates();
}

// Updates are not paused here; the next Update sees playing_ off and does it.
void UIConfetti::Stop() {
    for (Piece& p : pieces_) {
        p.alive = false;
        if (p.image) p.image->gameObject()->SetActive(false);
    }
    playing_ = false;
}

int UIConfetti::VisibleCount() const {
    int n = 0;
    for (const Piece& p : pieces_) n += p.alive;
    return n;
}

void UIConfetti::Update() {
    if (!playing_) {
        PauseUpdates();
        return;
    }
    const float dt = Time::unscaledDeltaTime();
    time_ += dt;
    auto* rt = gameObject()->GetComponent<RectTransform>();
    // 60 units below the lower edge, so that a piece is out of sight before it is moved or hidden.
    const float bottom = -(rt ? rt->size().y : 1920) * 0.5f - 60;
    int alive = 0;
    for (Piece& p : pieces_) {
        if (!p.alive) continue;
        p.pos.y -= p.fall * dt;
        p.angle += p.spin * dt;
        if (p.pos.y < bottom) {
            if (time_ < duration) {
                Respawn(p, Range(0, 120));
            } else {
                p.alive = false;
                p.image->gameObject()->SetActive(false);
                continue;
            }
        }
        ++alive;
        // The sway is added to the drawn position only; p.pos.x stays the centre line, so the
        // piece does not drift away.
        const float x = p.pos.x + p.sway * std::sin(p.phase + time_ * p.swayRate);
        RectTransform* prt = p.image->rectTransform();
        prt->SetAnchoredPosition({x, p.pos.y});
        // The strip turns about its long axis as it flutters: its width breathes.
        prt->SetSize({p.size.x * (0.35f + 0.65f * std::fabs(std::cos(p.phase + time_ * p.swayRate * 1.3f))),
                      p.size.y});
        p.image->transform()->SetLocalEulerAngles({0, 0, p.angle});
    }
    if (alive == 0) playing_ = false;
}

}  // namespace pinfall
