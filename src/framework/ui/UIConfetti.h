#pragma once
// Confetti raining over a page: coloured strips that fall with a sideways flutter and spin, drawn
// as UI images under this object's rectangle. Every Play starts a new, different shower (its own
// random seed); pieces that reach the bottom start again at the top until `duration` is over, then
// fall out. Canvas units; seconds of unscaled time, so a held game clock does not freeze it.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace pinfall {

class Image;
class RectTransform;

class UIConfetti : public Component {
public:
    std::vector<Color> colors;  // one at random per piece; white when empty
    int count = 90;
    float duration = 3.5f;               // seconds of new pieces after Play
    float fallMin = 380, fallMax = 720;  // canvas units per second
    // The first pieces start all over the rectangle (a burst) rather than above it (a shower).
    bool startInside = false;

    // Starts a shower; a seed of 0 picks a fresh one.
    void Play(std::uint32_t seed = 0);
    void Stop();
    bool IsPlaying() const { return playing_; }
    int VisibleCount() const;
    // For tests: the anchored position of piece i.
    Vec2 PiecePosition(int i) const { return pieces_[static_cast<size_t>(i)].pos; }

protected:
    void Update() override;

private:
    struct Piece {
        Image* image = nullptr;
        Vec2 pos{}, size{};
        float fall = 0, sway = 0, swayRate = 0, phase = 0, angle = 0, spin = 0;
        bool alive = false;
    };
    void EnsurePieces();
    void Respawn(Piece& p, float aboveTop);
    float Range(float a, float b);

    std::vector<Piece> pieces_;
    std::minstd_rand rng_;
    float time_ = 0;
    bool playing_ = false;
};

}  // namespace pinfall
