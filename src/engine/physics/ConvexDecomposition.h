#pragma once
// Polygon helpers for the colliders: splitting an outline path into convex pieces small enough for
// Box2D (at most 8 vertices each). Pure geometry in board units; no Box2D here, so it is tested on
// its own. Pieces come out counter-clockwise whatever the winding of the path.
#include <vector>

#include "engine/Math.h"

namespace pinfall::geometry {

// Signed area of a closed path: positive when counter-clockwise.
float SignedArea(const std::vector<Vec2>& path);

// True when every turn of the closed path goes the same way (collinear points allowed).
bool IsConvex(const std::vector<Vec2>& path);

// Removes repeated points (closer than weldDistance), a closing point equal to the first, and
// collinear points; returns the cleaned path counter-clockwise.
std::vector<Vec2> CleanPath(const std::vector<Vec2>& path, float weldDistance = 1e-4f);

// Splits a simple polygon (no self-crossings) into convex pieces of at most maxVertices vertices,
// appended to out. Convex paths are cut in halves along diagonals; concave ones are triangulated by
// ear clipping and the triangles merged back (Hertel–Mehlhorn) while they stay convex and small.
// Returns false when the path is degenerate (fewer than 3 distinct points, no area) or crosses
// itself; out then holds whatever pieces could be cut before the fault.
bool DecomposeConvex(const std::vector<Vec2>& path, int maxVertices, std::vector<std::vector<Vec2>>& out);

}  // namespace pinfall::geometry
