#pragma once
// An orthographic camera looking down -z at the board plane. orthographicSize is half the visible
// height in board units; the aspect follows the screen. Screen points are pixels with the origin at
// the bottom-left.
#include "engine/Object.h"

namespace pinfall {

class Camera : public Component {
public:
    float orthographicSize = 8.0f;
    Color backgroundTop = Color::FromHex("#3B6FB6");
    Color backgroundBottom = Color::FromHex("#6FA8DC");

    static Camera* main();

    float aspect() const;
    Vec2 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec2 world) const;
    // World units to screen pixels.
    float PixelsPerUnit() const;
    // Affine from world (x, y) to screen pixels with the origin top-left, y down, as backends draw.
    Affine2 WorldToPixels() const;
    // A ray from the camera through a screen point: its origin on the near plane and direction +z.
    Vec3 RayOrigin(Vec2 screen) const { return Vec3(ScreenToWorld(screen), transform()->position().z); }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace pinfall
