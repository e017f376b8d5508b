#pragma once

#include <string_view>
#include <vector>

#include "game/data/ColliderType.h"
#include "game/data/ContentTypes.h"
#include "game/data/PlankType.h"

namespace pinfall {

// One simple collider piece of a plank, in the plank's local frame (board units at scale 1, degrees).
struct PlankColliderPiece {
    enum class Kind { Circle, Box, Polygon };

    Kind kind = Kind::Circle;
    Float2 center;               // Circle and Box
    float radius = 0.0f;         // Circle
    Float2 size;                 // Box: full width and height
    float angle = 0.0f;          // Box: turn about its centre
    std::vector<Float2> points;  // Polygon: convex, counter-clockwise

    friend bool operator==(const PlankColliderPiece&, const PlankColliderPiece&) = default;
};

std::string_view PlankColliderPieceKindName(PlankColliderPiece::Kind kind);

// The geometry of one plank shape of the skins: what is drawn, what collides, its natural size and where
// its picture expects holes. Local frame: the plank's centre at the origin, x along its length, board units
// at scale 1 (1 unit is the spacing of neighbouring base holes). Loaded from content/skins/plank_shapes.json
// and wrapped by the skins code into its templates.
struct PlankShapeData {
    PlankType type = PlankType::Normal_size_1;
    // Width (x) and height (y) of the unturned shape's bounding box.
    Float2 size;
    // Closed paths for drawing: the first is the outer edge (counter-clockwise), any further ones are
    // cut-outs (clockwise), as in the donut.
    std::vector<std::vector<Float2>> outline;
    ColliderType colliderType = ColliderType::Primitive;
    // Used when colliderType is Primitive. The pieces do not overlap, so their areas add up to the shape's.
    std::vector<PlankColliderPiece> colliders;
    // Used when colliderType is Polygon: the polygon collider's paths, each a solid closed path.
    std::vector<std::vector<Float2>> polygonPaths;
    // Hole positions the picture is made for; levels put their plank holes on some of these.
    std::vector<Float2> holeSlots;
    bool useInQuickMode = false;
    float quickModeSize = 0.0f;

    // The collider as closed polygons (circles as `circleSegments`-gons): the fill for drawing, and the
    // solid area for geometry tests.
    std::vector<std::vector<Float2>> ColliderPolygons(int circleSegments = 32) const;
    // Centre of mass of the collider at uniform density.
    Float2 CentreOfMass() const;

    friend bool operator==(const PlankShapeData&, const PlankShapeData&) = default;
};

// Every plank shape of the skins, one per plank type.
struct PlankShapeDatabase {
    std::vector<PlankShapeData> shapes;

    // The shape of a type, or nullptr.
    const PlankShapeData* Get(PlankType type) const;
};

}  // namespace pinfall
