/*
 * Turns an image's settings into at most one render item per Populate call. Populate works out
 * colour and rectangle, narrows the clip for a partial linear fill, then draws the texture if one
 * is set and otherwise the mesh from ShapeMesh. ShapeMesh keeps one generated mesh and rebuilds it
 * when a value that shapes it differs from the cached one. DrawStamp digests the same settings, so
 * a new setting that affects drawing has to be added there too.
 */
#include "framework/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "framework/ui/RectTransform.h"

namespace pinfall {

void Image::SetFillAmount(float f) {
    f = Clamp01(f);
    if (f == fillAmount_) return;
    fillAmount_ = f;
    UILook::NoteChange();
}

// A generated mesh belongs to cache_ and is overwritten in place on the next rebuild; a caller's
// mesh is passed through and may be null, which Populate checks.
const Mesh* Image::ShapeMesh(Rect r) {
    if (shape == ImageShape::Mesh) return mesh->get();
    bool radial = fillMethod == FillMethod::Radial && fillAmount_ < 1.0f;
    // Linear fills leave the key at -1, so animating one from 0.3 to 0.4 reuses the mesh; a radial
    // slice changes shape with every amount.
    float fillKey = radial ? fillAmount_ : -1.0f;
    if (cache_ && cachedShape_ == shape && cachedW_ == r.w && cachedH_ == r.h &&
        cachedRadius_ == cornerRadius && cachedRadial_ == radial && cachedFill_ == fillKey)
        return cache_.get();
    if (!cache_) cache_ = std::make_shared<Mesh>();
    float w = std::max(r.w, 0.0f), h = std::max(r.h, 0.0f);
    // An amount of 0.25 gives 16 segments, with the angle running from pi/2 down to 0, the top
    // right quarter. The minimum of 3 keeps tiny slices a valid fan.
    if (radial) {
        // A pie slice of the inscribed ellipse, clockwise from twelve o'clock.
        int segments = std::max(3, static_cast<int>(std::ceil(64 * fillAmount_)));
        std::vector<Vec2> pts;
        pts.push_back({0, 0});
        for (int i = 0; i <= segments; ++i) {
            float a =
                kPi * 0.5f - 2 * kPi * fillAmount_ * static_cast<float>(i) / static_cast<float>(segments);
            // Mirrors the angle left to right (cosine negated, sine kept), so the slice grows
            // anticlockwise from the top.
            if (fillFromEnd) a = kPi - a;
            pts.push_back({std::cos(a) * w * 0.5f, std::sin(a) * h * 0.5f});
        }
        *cache_ = fillAmount_ > 0 ? shapes::Polygon(pts) : Mesh{};
    } else if (shape == ImageShape::Circle) {
        *cache_ = shapes::Ellipse(w * 0.5f, h * 0.5f);
    } else if (shape == ImageShape::RoundedRect && cornerRadius > 0) {
        *cache_ = shapes::RoundedRect(w, h, std::min(cornerRadius.value(), std::min(w, h) * 0.5f));
    } else {
        *cache_ = shapes::Polygon(
            {{-w * 0.5f, -h * 0.5f}, {w * 0.5f, -h * 0.5f}, {w * 0.5f, h * 0.5f}, {-w * 0.5f, h * 0.5f}});
    }
    cachedShape_ = shape;
    cachedW_ = r.w;
    cachedH_ = r.h;
    cachedRadius_ = cornerRadius;
    cachedRadial_ = radial;
    cachedFill_ = fillKey;
    return cache_.get();
}

void Image::Populate(RenderList& list, const Affine2& toPixels, const UIDrawState& state, int& order) {
    Color c = DrawColor(state);
    if (c.a <= 0.0f) return;
    if (fillMethod != FillMethod::None && fillAmount_ <= 0.0f) return;
    Rect r = rectTransform()->rect();
    if (r.w <= 0 || r.h <= 0) return;
    RenderItem item = BaseItem(state, order);
    item.color = c;
    // Linear fills clip the drawing to the filled part of the rectangle.
    if ((fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) && fillAmount_ < 1.0f) {
        // With x = -50, w = 100 and amount 0.3 the part is 30 wide, starting at -50, or at 20 when
        // filled from the end.
        Rect part = r;
        if (fillMethod == FillMethod::Horizontal) {
            part.w = r.w * fillAmount_;
            if (fillFromEnd) part.x = r.x + r.w - part.w;
        } else {
            part.h = r.h * fillAmount_;
            if (fillFromEnd) part.y = r.y + r.h - part.h;
        }
        Rect px = PixelBounds(toPixels, part);
        item.clipRect = item.clip ? Intersect(item.clipRect, px) : px;
        item.clip = true;
    }
    if (!texture->empty()) {
        item.kind = RenderItem::Kind::Texture;
        item.texture = texture.value();
        // The box spans the full rectangle, so a partial fill cuts the picture instead of
        // squeezing it.
        item.box = PixelBounds(toPixels, r);
        item.toPixels = toPixels;
        list.Add(item);
        ++order;
        return;
    }
    const Mesh* m = ShapeMesh(r);
    if (!m || m->indices.empty()) return;
    item.kind = RenderItem::Kind::Mesh;
    item.mesh = m;
    // Meshes are centred on their own origin while the rectangle's origin is its pivot, hence the
    // shift to its centre.
    item.toPixels = toPixels * Affine2::Translation(r.Center());
    list.Add(item);
    ++order;
}

std::uint64_t Image::DrawStamp() const {
    Stamp s;
    s << color_ << tint.value() << shape.value() << cornerRadius.value() << mesh->get() << fillMethod.value()
      << fillFromEnd.value() << fillAmount_;
    s.Bytes(texture->data(), texture->size());
    return s.value();
}

bool Image::HitTest(Vec2 local) {
    Rect r = rectTransform()->rect();
    if (!r.Contains(local)) return false;
    if (shape == ImageShape::Circle && r.w > 0 && r.h > 0) {
        Vec2 c = r.Center();
        // Scaled by the half sizes, the ellipse becomes a unit circle: offset (90, 40) in a
        // 200×100 rectangle gives 0.81 + 0.64, a miss.
        float dx = (local.x - c.x) / (r.w * 0.5f), dy = (local.y - c.y) / (r.h * 0.5f);
        return dx * dx + dy * dy <= 1.0f;
    }
    return true;
}

}  // namespace pinfall
