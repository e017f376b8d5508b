#pragma once
// Triangle meshes of flat shapes, in local units (board units for world sprites, canvas units for
// UI). Outlines list the boundary loops so a backend can feather the edges for smooth drawing.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"

namespace pinfall {

struct Mesh {
    std::vector<Vec2> positions;
    std::vector<Color> colors;  // per vertex, multiplied with the item colour; empty means white
    std::vector<std::uint32_t> indices;
    // Boundary loops as vertex indices, counter-clockwise for outer edges. Backends feather these.
    std::vector<std::vector<std::uint32_t>> outlines;
    Rect bounds{};

    void ComputeBounds();
    void Append(const Mesh& other, const Affine2& where = {}, Color tint = Color::White());
};

using MeshPtr = std::shared_ptr<const Mesh>;

namespace shapes {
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
