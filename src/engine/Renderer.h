#pragma once
// Renderer components. Every enabled renderer on an active object adds its items to the frame's
// RenderList when the engine builds it.
#include <memory>

#include "engine/Object.h"
#include "engine/RenderList.h"

namespace pinfall {

class Renderer : public Component {
public:
    virtual void Collect(RenderList& list) = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// A flat shape in the board plane, drawn with the object's world transform through the main camera.
class SpriteRenderer : public Renderer {
public:
    MeshPtr mesh;
    Color color = Color::White();
    int sortingOrder = 0;
    bool flipX = false, flipY = false;
    MaskInteraction maskInteraction = MaskInteraction::None;
    // Extra local offset of the drawing (board units), for drop shadows and lifts.
    Vec2 offset{};

    void Collect(RenderList& list) override;
};

// Hides, inside its shape, the sprites whose sorting order lies in (backSortingOrder,
// frontSortingOrder] and who are VisibleOutsideMask.
class SpriteMask : public Renderer {
public:
    MeshPtr mesh;
    int frontSortingOrder = 0;
    int backSortingOrder = -1;

    void Collect(RenderList& list) override;
};

}  // namespace pinfall
