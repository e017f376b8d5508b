#pragma once
// Triangle meshes of flat shapes, in local units (board units for world sprites, canvas units for
// UI). Outlines list the boundary loops so a backend can feather the edges for smooth drawing.
//
// Every mesh carries a revision, new whenever a mesh is made, copied, assigned, appended to or has
// its bounds worked out, so a backend can tell a mesh it drew before from one that took its place or
// was given new contents. A mesh being drawn is changed by assigning it a new value (or by changing
// its fields and calling ComputeBounds), never by its fields alone.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"

namespace pinfall {

struct Mesh {
    Mesh() = default;
    Mesh(const Mesh& other);
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(const Mesh& other);
    Mesh& operator=(Mesh&& other) noexcept;
    ~Mesh() = default;

    std::vector<Vec2> positions;
    std::vector<Color> colors;  // per vertex, multiplied with the item colour; empty means white
    std::vector<std::uint32_t> indices;
    // Boundary loops as vertex indices, counter-clockwise for outer edges. Backends feather these.
    std::vector<std::vector<std::uint32_t>> outlines;
    Rect bounds{};

    // Round shapes made at full detail (Circle, Ellipse and Ring without a segment count) say so,
    // so a backend can draw one with fewer rim points when it is small on screen: every k-th point
    // of each rim, k dividing segments. Fan: the centre first, then the rim points. Ring: outer
    // and inner point of each step in turn. Appending to a mesh makes it plain.
    struct Round {
        enum class Kind : std::uint8_t { None, Fan, Ring };
        Kind kind = Kind::None;
        std::uint32_t segments = 0;
        float radius = 0;  // the largest, local units
    };
    Round round;

    void ComputeBounds();
    void Append(const Mesh& other, const Affine2& where = {}, Color tint = Color::White());
    std::uint64_t revision() const { return revision_; }

private:
    static std::uint64_t NextRevision();
    std::uint64_t revision_ = NextRevision();
};

using MeshPtr = std::shared_ptr<const Mesh>;

namespace shapes {
// Rim points of a round shape made without a segment count: what a large round shape on a phone
// needs; backends draw fewer where it is small on screen (Mesh::round).
inline constexpr int kFullSegments = 96;
// A simple polygon (any winding; concave allowed), triangulated by ear clipping.
Mesh Polygon(const std::vector<Vec2>& points);
Mesh Circle(float radius, int segments = 0);
Mesh Ellipse(float rx, float ry, int segments = 0);
// Annulus between two radii.
Mesh Ring(float outer, float inner, int segments = 0);
// Centred rectangle with rounded corners.
Mesh RoundedRect(float width, float height, float radius, int cornerSegments = 8);
// Rounded rectangle with a vertical gradient from top to bottom colour.
Mesh GradientRect(float width, float height, float radius, Color top, Color bottom);
// Straight stadium from a to b with the given half width.
Mesh Capsule(Vec2 a, Vec2 b, float halfWidth, int capSegments = 12);
// A thick polyline (not closed unless asked).
Mesh Stroke(const std::vector<Vec2>& points, float width, bool closed);
// Circle points on a radius, counter-clockwise from angle 0.
std::vector<Vec2> CirclePoints(Vec2 centre, float radius, int segments);
// A polygon with cut-outs (the outer path and hole paths, any winding), triangulated by joining
// each hole to the outer path. Outlines keep the original loops.
Mesh PolygonWithHoles(const std::vector<Vec2>& outer, const std::vector<std::vector<Vec2>>& holes);
// Moves every point of a closed path inwards (into the filled side) by distance, with mitred
// corners limited to three times the distance.
std::vector<Vec2> Inset(const std::vector<Vec2>& path, float distance);
// Triangulates a simple polygon; returns indices into points (empty on failure).
std::vector<std::uint32_t> Triangulate(const std::vector<Vec2>& points);
float SignedArea(const std::vector<Vec2>& points);
}  // namespace shapes

}  // namespace pinfall
