/*
 * Fits the camera once on waking and again when the screen's width or height differs from the last
 * fitted one.
 */
#include "game/flow/CameraScaler.h"

#include "engine/Camera.h"
#include "engine/Engine.h"

namespace pinfall {

void CameraScaler::Awake() {
    camera_ = GetComponent<Camera>();
    if (!camera_) return;  // only orthographic cameras exist here
    baseSize_ = camera_->orthographicSize;
    Fit();
}

void CameraScaler::Update() {
    if (!camera_) return;
    const Engine& e = Engine::Get();
    if (e.screenWidth != fittedWidth_ || e.screenHeight != fittedHeight_) Fit();
}

void CameraScaler::Fit() {
    Engine& e = Engine::Get();
    fittedWidth_ = e.screenWidth;
    fittedHeight_ = e.screenHeight;
    camera_->orthographicSize = baseSize_;
    const float w = camera_->aspect() * baseSize_;
    e.preferences.SetFloat(PREFERENCE_KEY, w);
    // Half-width grows with the size: size 8 at aspect 0.5 shows 4, so it becomes 8 * 4.8 / 4 =
    // 9.6.
    if (w > 0 && w < minWidth) camera_->orthographicSize = baseSize_ * minWidth / w;
}

}  // namespace pinfall
