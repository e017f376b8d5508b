/*
 * Keeps one enabled camera as the engine's main camera and converts between board units and
 * pixels. Every conversion uses the same scale and the camera's position as the screen centre.
 */
#include "engine/Camera.h"

#include "engine/Engine.h"

namespace pinfall {

Camera* Camera::main() {
    auto* e = Engine::Current();
    return e ? e->mainCamera : nullptr;
}

void Camera::OnEnable() {
    auto& e = Engine::Get();
    // The first camera enabled stays main; one enabled meanwhile does not take over when the first
    // is disabled.
    if (!e.mainCamera) e.mainCamera = this;
}
void Camera::OnDisable() {
    auto& e = Engine::Get();
    if (e.mainCamera == this) e.mainCamera = nullptr;
}

float Camera::aspect() const {
    auto& e = Engine::Get();
    return e.screenHeight > 0 ? static_cast<float>(e.screenWidth) / static_cast<float>(e.screenHeight) : 1.0f;
}

float Camera::PixelsPerUnit() const {
    auto& e = Engine::Get();
    // The full visible height is twice orthographicSize, so 1600 pixels at size 8 give 100 pixels
    // per unit.
    return static_cast<float>(e.screenHeight) / (2.0f * orthographicSize);
}

Vec2 Camera::ScreenToWorld(Vec2 s) const {
    auto& e = Engine::Get();
    Vec2 c = transform()->position().xy();
    float ppu = PixelsPerUnit();
    return {c.x + (s.x - e.screenWidth * 0.5f) / ppu, c.y + (s.y - e.screenHeight * 0.5f) / ppu};
}

Vec2 Camera::WorldToScreen(Vec2 w) const {
    auto& e = Engine::Get();
    Vec2 c = transform()->position().xy();
    float ppu = PixelsPerUnit();
    return {(w.x - c.x) * ppu + e.screenWidth * 0.5f, (w.y - c.y) * ppu + e.screenHeight * 0.5f};
}

Affine2 Camera::WorldToPixels() const {
    auto& e = Engine::Get();
    Vec2 c = transform()->position().xy();
    float ppu = PixelsPerUnit();
    // x' = (x - cx) * ppu + w/2 ; y' = h/2 - (y - cy) * ppu
    return {ppu, 0, -c.x * ppu + e.screenWidth * 0.5f, 0, -ppu, c.y * ppu + e.screenHeight * 0.5f};
}

}  // namespace pinfall
