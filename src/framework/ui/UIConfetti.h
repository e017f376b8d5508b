#pragma once
// Confetti raining over a page: coloured strips that fall with a sideways flutter and spin, drawn
// under this object's rectangle. The strips are particles of this one graphic (one render item each
// from a shared shape), not objects with a transform and a layout of their own. Every Play starts a
// new, different shower (its own random seed); pieces that reach the bottom start again at the top
// until `duration` is over, then fall out. Canvas units; seconds of unscaled time, so a held game
// clock (a panel shown over a frozen game) does not freeze it.
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "engine/Math.h"
#include "engine/Mesh.h"
#include "framework/ui/Graphic.h"

namespace pinfall {

class UIConfetti : public Graphic {
public:
    UIConfetti();

    std::vector<Color> colors;  // one at random per piece; white when empty
    int count = 90;
    float duration = 3.5f;               // seconds of new pieces after Play
    float fallMin = 380, fallMax = 720;  // canvas units per second
    // The first pieces start all over the rectangle (a burst) rather than above it (a shower).
    bool startInside = false;
    // Plays each time the object is switched on (a panel's own confetti); with an endless duration
    // it rains for as long as it is shown.
    bool playOnEnable = false;
    // Pieces show only inside the rectangle (they come in over its top edge).
    bool clipToArea = false;
    std::uint32_t seed = 0;  // of the showers playOnEnable starts; 0 picks a fresh one each time
    static constexpr float kEndless = std::numeric_limits<float>::infinity();

    // Starts a shower; a seed of 0 picks a fresh one.
    void Play(std::uint32_t seed = 0);
    void Stop();
    bool IsPlaying() const { return playing_; }
    int VisibleCount() const;
    // For tests: the anchored position of piece i.
    Vec2 PiecePosition(int i) const { return pieces_[static_cast<size_t>(i)].pos; }

    void Populate(RenderList& list, const Affine2& toPixels, const UIDrawState& state, int& order) override;
    std::uint64_t DrawStamp() const override;
    int LiveSpan() const override { return static_cast<int>(pieces_.size()); }
    std::uint64_t LiveStamp() const override;
    bool HitTest(Vec2) override { return false; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    struct Piece {
        Vec2 pos{}, size{};
        float fall = 0, sway = 0, swayRate = 0, phase = 0, angle = 0, spin = 0;
        Color color = Color::White();
        // Where and how it is drawn this frame.
        float x = 0, width = 0;
        bool alive = false;
    };
    void Respawn(Piece& p, float aboveTop);
    void Place(Piece& p) const;
    float Range(float a, float b);
    Vec2 Area();

    std::vector<Piece> pieces_;
    std::minstd_rand rng_;
    float time_ = 0;
    bool playing_ = false;
    std::uint64_t step_ = 0;  // counts the changes to the pieces (showers, frames that moved them)
    std::shared_ptr<const Mesh> strip_;
};

}  // namespace pinfall
