#pragma once
// The drawing of the level map: chunk shapes, the path and the level slots, as flat meshes in
// picture units (y up). Each shape becomes one mesh with per-vertex colours, so a tree or a cloud
// is a single sprite.
#include <vector>

#include "engine/Mesh.h"
#include "game/map/MapData.h"

namespace pinfall::map_art {

// A shape of a chunk picture as one mesh (its colours are in the vertices).
Mesh ShapeMesh(const MapShape& shape);
// A smooth line through the points with the given width; its ends are cut square.
std::vector<Vec2> SmoothLine(const std::vector<Vec2>& points, int samplesPerSegment = 10);
Mesh LineMesh(const std::vector<Vec2>& line, float width);
// The path of a chunk: from its entry on the bottom edge through every slot to its exit on the top
// edge, a little past both edges so neighbouring chunks overlap without a seam.
std::vector<Vec2> ChunkPath(const MapChunkArt& chunk);
// A soft disc fading from the colour at its centre to nothing at the rim.
Mesh Glow(float radius, Color centre);

}  // namespace pinfall::map_art
