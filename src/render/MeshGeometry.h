#pragma once
// Turns engine meshes into SDL triangle lists in screen pixels. Every outline loop gets a feathered
// rim one pixel wide, centred on the true edge: the loop's own vertices move half a pixel inwards
// and a ring of fringe vertices half a pixel outwards fades to alpha 0. That gives smooth edges on
// every SDL renderer, the software one included, without multisampling.
#include <SDL.h>

#include <span>
#include <vector>

#include "engine/Math.h"
#include "engine/Mesh.h"

namespace pinfall {

// Pixel-space triangles waiting for one SDL_RenderGeometry call.
struct GeometryBatch {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    // With splitOpaque, triangles whose corners are all opaque go here instead: the software
    // renderer fills those much faster without blending.
    std::vector<int> opaqueIndices;
    bool splitOpaque = false;
    // With splitOpaque, the opaque interior of a large one-coloured mesh becomes rows of
    // rectangles instead: the software renderer scans a triangle's whole bounding box, which for
    // the long thin triangles of a big shape is many times its area, but fills rectangles at memory
    // speed. A fill is the rectangles [begin, end) in one colour; opaque ones are drawn with the
    // opaque triangles, translucent ones blended just before the blended triangles.
    struct Fill {
        SDL_Color color;
        size_t begin, end;
    };
    std::vector<SDL_Rect> fillRects;
    std::vector<Fill> fills;

    bool empty() const { return indices.empty() && opaqueIndices.empty() && fills.empty(); }
    void Clear() {
        vertices.clear();
        indices.clear();
        opaqueIndices.clear();
        fillRects.clear();
        fills.clear();
    }
};

// Width in pixels of the feathered rim.
inline constexpr float kFeatherPixels = 1.0f;

// Appends mesh (local units) drawn through toPixels, with vertex colours times tint. When
// uvFromPixels is set, texture coordinates are the pixel position times it (a screen-sized texture
// sampled where it lies under the shape).
// With fillInterior (see FillsInterior), the interior becomes rectangles in batch.fills: those
// given in interior when they were worked out before for the same mesh, place and limit. With a
// limit (pixels), what lies wholly outside it is left out: it would be clipped away.
void AppendMesh(GeometryBatch& batch, const Mesh& mesh, const Affine2& toPixels, Color tint,
                const Vec2* uvFromPixels = nullptr, bool fillInterior = false,
                const SDL_Rect* limit = nullptr, const std::span<const SDL_Rect>* interior = nullptr);

// True when a batch that splits opaque triangles should fill this mesh's interior with
// rectangles: one colour all over, and large on screen (pixelArea, of its pixel bounds).
bool FillsInterior(const GeometryBatch& batch, const Mesh& mesh, Color tint, float pixelArea);

// Pixel bounds of the mesh through toPixels, widened by the feather; false for an empty mesh.
bool MeshPixelBounds(const Mesh& mesh, const Affine2& toPixels, SDL_Rect& out);

SDL_Color ToSdlColor(Color c);

}  // namespace pinfall
