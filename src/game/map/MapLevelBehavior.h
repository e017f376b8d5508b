#pragma once
// The level slot of the shipped map: a round badge with the level number. Completed levels are
// green with white numbers, the reached level is large and yellow with a soft glow, and closed
// levels are grey and take no taps. All parts are world sprites in the chunk's picture units.
#include "engine/Renderer.h"
#include "game/map/MapLevelAbstractBehavior.h"

namespace pinfall {

class MapLevelBehavior : public MapLevelAbstractBehavior {
public:
    SpriteRenderer* innerCircle = nullptr;
    SpriteRenderer* rim = nullptr;      // the darker ring around the circle
    Transform* visual = nullptr;        // scaled up for the current level
    GameObject* currentGlow = nullptr;  // shown only on the current level
    float currentScale = 1.3f;

    Color reachedText = Color::White();
    Color reachedCircle = Color::White();
    Color openedText = Color::White();
    Color openedCircle = Color::White();
    Color closedText = Color::White();
    Color closedCircle = Color::White();

    void InitOpen() override;
    void InitClose() override;
    void InitCurrent() override;

    enum class Look { None, Open, Current, Closed };
    Look look() const { return look_; }

private:
    void Apply(Look look, Color text, Color circle, bool tappable, float scale);
    Look look_ = Look::None;
};

}  // namespace pinfall
