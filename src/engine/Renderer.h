#pragma once
// Renderer components. Every enabled renderer on an active object draws into the engine's
// RenderList: most add their items again each time the list is built (Collect); world sprites keep
// a slot in it instead (RetainedRenderer), written again only when something they show changed.
#include <cstdint>
#include <memory>

#include "engine/Object.h"
#include "engine/RenderList.h"

namespace pinfall {

class Renderer : public Component {
public:
    ~Renderer() override;
    // Adds this frame's items. Renderers that keep a slot add nothing here.
    virtual void Collect(RenderList& list) = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Engine;
    friend class RetainedRenderer;
    // Kept by the engine while registered.
    std::uint64_t sequence_ = 0;  // registration order: ties in the draw order go to the earlier
    int listIndex_ = -1;          // place in the engine's list of slot renderers
    int dirtyIndex_ = -1;         // place in the engine's list of slots to write, or -1
    RenderList::SlotId slot_ = RenderList::kNoSlot;
    // The slot kept while switched off, taken back when switched on again.
    RenderList::SlotId parkedSlot_ = RenderList::kNoSlot;
    bool retained_ = false;
};

// A renderer with one slot in the list while it is enabled and active. The engine writes the slot
// when the renderer is enabled, after MarkDirty (its setters call it when a value really changes),
// after a move of its transform or one above it, and when the camera's view changes.
class RetainedRenderer : public Renderer {
public:
    void Collect(RenderList&) final {}

protected:
    RetainedRenderer() { retained_ = true; }
    // Fills the slot's item as seen through worldToPixels (null: there is no camera); returns
    // whether it draws anything.
    virtual bool WriteItem(RenderItem& item, const Affine2* worldToPixels) const = 0;
    // Has the slot written again before the next frame is drawn.
    void MarkDirty();

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformChanged() override { MarkDirty(); }

private:
    friend class Engine;
};

// A flat shape in the board plane, drawn with the object's world transform through the main camera.
// Nothing is drawn without a mesh or with a colour alpha of 0.
class SpriteRenderer : public RetainedRenderer {
public:
    const MeshPtr& mesh() const { return mesh_; }
    void SetMesh(MeshPtr mesh);
    Color color() const { return color_; }
    void SetColor(Color c);
    void SetAlpha(float a);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);
    bool flipX() const { return flipX_; }
    bool flipY() const { return flipY_; }
    void SetFlipX(bool flip);
    void SetFlipY(bool flip);
    // Extra local offset of the drawing (board units), for drop shadows and lifts.
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 offset);
    MaskInteraction maskInteraction() const { return maskInteraction_; }
    void SetMaskInteraction(MaskInteraction m);

protected:
    bool WriteItem(RenderItem& item, const Affine2* worldToPixels) const override;

private:
    MeshPtr mesh_;
    Color color_ = Color::White();
    int sortingOrder_ = 0;
    bool flipX_ = false, flipY_ = false;
    MaskInteraction maskInteraction_ = MaskInteraction::None;
    Vec2 offset_{};
};

// Hides, inside its shape, the sprites whose sorting order lies in (backSortingOrder,
// frontSortingOrder] and who are VisibleOutsideMask.
class SpriteMask : public RetainedRenderer {
public:
    const MeshPtr& mesh() const { return mesh_; }
    void SetMesh(MeshPtr mesh);
    int frontSortingOrder() const { return frontSortingOrder_; }
    void SetFrontSortingOrder(int order);
    int backSortingOrder() const { return backSortingOrder_; }
    void SetBackSortingOrder(int order);

protected:
    bool WriteItem(RenderItem& item, const Affine2* worldToPixels) const override;

private:
    MeshPtr mesh_;
    int frontSortingOrder_ = 0;
    int backSortingOrder_ = -1;
};

}  // namespace pinfall
