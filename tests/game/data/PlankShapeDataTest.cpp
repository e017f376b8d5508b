/*
 * Checks the shipped plank shapes for geometry that the board relies on: hole slots, overall size,
 * solid area and centre of mass. The fixture loads the shape file anew for each test, and two
 * helpers written here, a point-in-polygon test and a distance to the nearest edge, measure the
 * slots independently of the game's own code. The last test writes the shapes to JSON, reads them
 * back, and checks the error for a bad collider.
 */
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "game/data/ContentLoader.h"

namespace pinfall {
namespace {

// Even-odd rule: counts the edges that a ray from p towards larger x crosses, and an odd count
// means inside. For the origin in a square from -1 to 1 just the right side counts, so the result
// is true.
bool Inside(Float2 p, const std::vector<Float2>& path) {
    bool inside = false;
    for (std::size_t i = 0, j = path.size() - 1; i < path.size(); j = i++) {
        const Float2 a = path[i], b = path[j];
        // The first half skips horizontal edges, so the division never sees a zero height.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Distance to the closest point on the closed path, whether p is inside or outside; an empty path
// gives 1e9.
double EdgeDistance(Float2 p, const std::vector<Float2>& path) {
    double best = 1e9;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Float2 a = path[i], b = path[(i + 1) % path.size()];
        const double dx = b.x - a.x, dy = b.y - a.y;
        double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
        // Keeps the nearest point on the segment. For the edge (0,0) to (2,0) and p at (3,0), t is
        // 1.5 and becomes 1, giving distance 1 instead of 0. For a zero-length edge fmin drops the
        // NaN of 0/0, which leaves the distance to that point.
        t = std::fmax(0, std::fmin(1, t));
        best = std::fmin(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
    return best;
}

class PlankShapeDataTest : public ::testing::Test {
protected:
    const PlankShapeDatabase shapes = LoadPlankShapes(DefaultContentDir() / "skins" / "plank_shapes.json");
};

TEST_F(PlankShapeDataTest, EveryTypeHasOneShape) {
    std::set<PlankType> types;
    for (const PlankShapeData& shape : shapes.shapes) types.insert(shape.type);
    EXPECT_EQ(types.size(), ALL_PLANK_TYPES.size());
    // Together with the set's size this rules out a type listed twice.
    EXPECT_EQ(shapes.shapes.size(), ALL_PLANK_TYPES.size());
}

TEST_F(PlankShapeDataTest, StraightPlanksSpanTheirLengthBetweenEndHoles) {
    for (int length = 1; length <= 6; ++length) {
        // The enum values 1 to 6 double as lengths. Length 3 has four slots, 3 units from first to
        // last, in a plank 3.9 long.
        const PlankShapeData& shape = *shapes.Get(static_cast<PlankType>(length));
        ASSERT_EQ(shape.holeSlots.size(), static_cast<std::size_t>(length + 1));
        EXPECT_FLOAT_EQ(shape.holeSlots.back().x - shape.holeSlots.front().x, static_cast<float>(length));
        EXPECT_NEAR(shape.size.x, length + 0.9, 1e-4);
        EXPECT_NEAR(shape.size.y, 0.9, 1e-4);
        EXPECT_NEAR(shape.CentreOfMass().x, 0, 1e-4);
    }
}

TEST_F(PlankShapeDataTest, HolesSitWellInsideTheSolidArea) {
    // A hole needs the plank around it: at least the hole radius (0.36) plus a rim.
    for (const PlankShapeData& shape : shapes.shapes) {
        const auto solid = shape.ColliderPolygons();
        EXPECT_FALSE(shape.holeSlots.empty()) << PlankTypeName(shape.type);
        for (Float2 slot : shape.holeSlots) {
            // Stays at -1 when no collider piece contains the slot, which the check for at least 0
            // catches.
            double clearance = -1;
            for (const auto& piece : solid) {
                if (Inside(slot, piece)) clearance = std::fmax(clearance, EdgeDistance(slot, piece));
            }
            // Pieces meet at shared edges, so measure against the outline as well.
            bool inOutline = Inside(slot, shape.outline.front());
            // The first outline path is the outer border and the rest are openings, so a slot must
            // lie in the former and in none of the latter.
            for (std::size_t i = 1; i < shape.outline.size(); ++i)
                inOutline = inOutline && !Inside(slot, shape.outline[i]);
            double outlineClearance = 1e9;
            for (const auto& path : shape.outline)
                outlineClearance = std::fmin(outlineClearance, EdgeDistance(slot, path));
            EXPECT_GE(clearance, 0) << PlankTypeName(shape.type);
            EXPECT_TRUE(inOutline) << PlankTypeName(shape.type);
            // 0.4 is the hole radius of 0.36 plus a rim of 0.04.
            EXPECT_GE(outlineClearance, 0.4)
                << PlankTypeName(shape.type) << " slot " << slot.x << "," << slot.y;
        }
    }
}

TEST_F(PlankShapeDataTest, CentreOfMassFollowsTheMaterial) {
    // The L has its foot to the lower right, the C its opening to the right.
    const Float2 l = shapes.Get(PlankType::Custom_shape_L)->CentreOfMass();
    // The foot pulls the centre down, so y grows upwards here. The C has no material at its
    // opening, which leaves its centre at negative x.
    EXPECT_LT(l.y, -0.1f);
    EXPECT_LT(l.x, 0.0f);
    EXPECT_LT(shapes.Get(PlankType::Custom_size_C)->CentreOfMass().x, -0.1f);
    const Float2 donut = shapes.Get(PlankType::Custom_size_Donut)->CentreOfMass();
    EXPECT_NEAR(donut.x, 0, 1e-3);
    EXPECT_NEAR(donut.y, 0, 1e-3);
}

TEST_F(PlankShapeDataTest, ShapesSurviveWriteAndRead) {
    const std::string text = PlankShapesToJson(shapes).dump();
    // Compares for exact equality, so the JSON text must keep every number without loss.
    EXPECT_EQ(ReadPlankShapes(text, "again.json").shapes, shapes.shapes);
    try {
        ReadPlankShapes(
            R"({"shapes": [{"type": "Custom_shape_Dot", "size": [1, 1], "outline": [[[0,0],[1,0],[0,1]]],
                           "colliderType": "Primitive", "colliders": [{"shape": "Blob"}]}]})",
            "plank_shapes.json");
        FAIL() << "read an unknown collider shape";
    } catch (const ContentError& error) {
        EXPECT_STREQ(error.what(),
                     "plank_shapes.json: /shapes/0/colliders/0/shape: unknown collider shape \"Blob\"");
    }
}

}  // namespace
}  // namespace pinfall
