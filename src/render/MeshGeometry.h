#pragma once
// Turns engine meshes into SDL triangle lists in screen pixels. Every outline loop gets a feathered
// rim one pixel wide, centred on the true edge: the loop's own vertices move half a pixel inwards
// and a ring of fringe vertices half a pixel outwards fades to alpha 0. That gives smooth edges on
// every SDL renderer, the software one included, without multisampling.
#include <SDL.h>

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

    bool empty() const { return indices.empty() && opaqueIndices.empty(); }
    void Clear() {
        vertices.clear();
        indices.clear();
        opaqueIndices.clear();
    }
};

// Width in pixels of the feathered rim.
inline constexpr float kFeatherPixels = 1.0f;

// Appends mesh (local units) drawn through toPixels, with vertex colours times tint. When
// uvFromPixels is set, texture coordinates are the pixel position times it (a screen-sized texture
// sampled where it lies under the shape).
void AppendMesh(GeometryBatch& batch, const Mesh& mesh, const Affine2& toPixels, Color tint,
                const Vec2* uvFromPixels = nullptr);

// Pixel bounds of the mesh through toPixels, widened by the feather; false for an empty mesh.
bool MeshPixelBounds(const Mesh& mesh, const Affine2& toPixels, SDL_Rect& out);

SDL_Color ToSdlColor(Color c);

}  // namespace pinfall
