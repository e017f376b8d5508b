#pragma once
// Widens the board camera on narrow screens so that at least minWidth board units stay visible on
// each side of the centre. Stores the visible half-width under "CameraScalerWidth". Fits again
// whenever the screen changes size or shape (a window resized, a phone folded), mid-level included:
// the fit always starts from the camera's own size, so widening a screen gives the zoom back.
#include "engine/Object.h"

namespace pinfall {

class Camera;

class CameraScaler : public Component {
public:
    static constexpr const char* PREFERENCE_KEY = "CameraScalerWidth";
    float minWidth = 4.8f;

protected:
    void Awake() override;
    // Before the frame's taps are picked, so a tap lands on what the resized screen shows.
    void Update() override;

private:
    void Fit();

    Camera* camera_ = nullptr;
    float baseSize_ = 0;  // the orthographic size the scene gave the camera
    int fittedWidth_ = 0, fittedHeight_ = 0;
};

}  // namespace pinfall
