/*
 * Checks the triangles of generated 2D shapes by their count and summed area.
 */
#include <gtest/gtest.h>

#include "engine/Mesh.h"

using namespace pinfall;

namespace {
// Sums signed areas: a clockwise triangle subtracts, so wrong winding shows up as a smaller total.
float TriangleArea(const Mesh& m) {
    float a = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec2 p = m.positions[m.indices[i]], q = m.positions[m.indices[i + 1]], r = m.positions[m.indices[i + 2]];
        a += Vec2::Cross(q - p, r - p) * 0.5f;
    }
    return a;
}
}  // namespace

TEST(MeshTest, TriangulationCoversConcaveAndClockwiseShapes) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        float area;
    } cases[] = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.0f},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1.0f},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3.0f},
        {"U shape", {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 5.0f},
    };
    for (auto& c : cases) {
        Mesh m = shapes::Polygon(c.points);
        // A simple polygon of n points splits into n - 2 triangles: the six-point L gives 4, or 12
        // indices.
        EXPECT_EQ(m.indices.size(), (c.points.size() - 2) * 3) << c.name;
        EXPECT_NEAR(TriangleArea(m), c.area, 1e-4f) << c.name << ": every triangle counter-clockwise, no overlap";
    }
}

TEST(MeshTest, RoundShapesHaveTheirArea) {
    EXPECT_NEAR(TriangleArea(shapes::Circle(1.0f, 256)), kPi, 1e-3f);
    // The hole takes a quarter of the disc: 1 - 0.5 * 0.5 = 0.75.
    EXPECT_NEAR(TriangleArea(shapes::Ring(1.0f, 0.5f, 256)), kPi * 0.75f, 1e-3f);
    EXPECT_NEAR(TriangleArea(shapes::RoundedRect(2, 1, 0, 1)), 2.0f, 1e-4f);
    Mesh cap = shapes::Capsule({0, 0}, {2, 0}, 0.5f, 64);
    // A 2 by 1 middle plus two half discs of radius 0.5, which together add pi * 0.25.
    EXPECT_NEAR(TriangleArea(cap), 2.0f + kPi * 0.25f, 1e-2f);
}
