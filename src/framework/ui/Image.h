#pragma once
// A filled UI shape or picture over its rectangle: a plain or rounded rectangle, a circle (an ellipse
// when the rectangle is not square), a mesh of the caller's (canvas units, centred on the rectangle),
// or a texture file. fillAmount (0..1) shows part of it: from the left or bottom for the linear fills
// (from the right or top when fillFromEnd), clockwise from the top for the radial fill.
#include <memory>
#include <string>

#include "engine/Mesh.h"
#include "framework/ui/Graphic.h"

namespace pinfall {

enum class ImageShape { Rect, RoundedRect, Circle, Mesh };
enum class FillMethod { None, Horizontal, Vertical, Radial };

class Image : public Graphic {
public:
    LookField<ImageShape> shape = ImageShape::Rect;
    LookField<float> cornerRadius = 0;  // canvas units, RoundedRect
    LookField<MeshPtr> mesh;            // ImageShape::Mesh
    LookField<std::string> texture;     // a picture file; drawn instead of the shape when set
    LookField<FillMethod> fillMethod = FillMethod::None;
    LookField<bool> fillFromEnd = false;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float f);

    void SetRounded(float radius) {
        shape = ImageShape::RoundedRect;
        cornerRadius = radius;
    }

    void Populate(RenderList& list, const Affine2& toPixels, const UIDrawState& state, int& order) override;
    bool HitTest(Vec2 local) override;
    std::uint64_t DrawStamp() const override;

private:
    const Mesh* ShapeMesh(Rect r);

    float fillAmount_ = 1;
    std::shared_ptr<Mesh> cache_;
    ImageShape cachedShape_ = ImageShape::Mesh;
    float cachedW_ = -1, cachedH_ = -1, cachedRadius_ = -1, cachedFill_ = -1;
    bool cachedRadial_ = false;
};

}  // namespace pinfall
