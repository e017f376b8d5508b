/*
 * Gives each slot state its colours, scale and tappability, and sends all three through Apply,
 * which skips parts that are not set.
 */
#include "game/map/MapLevelBehavior.h"

#include "game/map/MapWidgets.h"

namespace pinfall {

void MapLevelBehavior::InitOpen() {
    Apply(Look::Open, openedText, openedCircle, true, 1.0f);
}

void MapLevelBehavior::InitCurrent() {
    Apply(Look::Current, reachedText, reachedCircle, true, currentScale);
}

void MapLevelBehavior::InitClose() {
    Apply(Look::Closed, closedText, closedCircle, false, 1.0f);
}

void MapLevelBehavior::Apply(Look look, Color text, Color circle, bool tappable, float scale) {
    look_ = look;
    if (levelNumber) levelNumber->SetColor(text);
    if (innerCircle) innerCircle->SetColor(circle);
    if (rim) rim->SetColor(circle.Scaled(0.78f));
    if (button) button->SetEnabled(tappable);
    // Scale and glow are set for every look, so a slot that was current loses both when Init runs
    // again.
    if (visual) visual->SetLocalScale({scale, scale, 1});
    if (currentGlow) currentGlow->SetActive(look == Look::Current);
}

}  // namespace pinfall
