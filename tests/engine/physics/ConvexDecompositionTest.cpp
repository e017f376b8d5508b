/*
 * Feeds outlines to the convex splitter and checks the pieces it returns, or its refusal. The
 * table-driven test takes valid shapes in both windings and tests each piece for size, convexity
 * and orientation, then compares the summed area with that of the outline. Two separate tests
 * cover degenerate and self-crossing paths, which must return false.
 */
#include "engine/physics/ConvexDecomposition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace pinfall::geometry {
namespace {

std::vector<Vec2> RoundedBar(float halfLength, float radius, int arcPoints) {
    // The plank outline of the skins: two half circles joined by straight sides (convex, many points).
    std::vector<Vec2> p;
    // The inclusive bound puts both ends of the arc in the path, so each half circle gives
    // arcPoints + 1 points: 12 makes 26 in all.
    for (int i = 0; i <= arcPoints; ++i) {
        float a = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(arcPoints);
        p.push_back({halfLength + radius * std::cos(a), radius * std::sin(a)});
    }
    for (int i = 0; i <= arcPoints; ++i) {
        float a = kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(arcPoints);
        p.push_back({-halfLength + radius * std::cos(a), radius * std::sin(a)});
    }
    return p;
}

std::vector<Vec2> Star(int points, float outer, float inner) {
    std::vector<Vec2> p;
    for (int i = 0; i < points * 2; ++i) {
        // Even points lie on the outer radius and odd ones on the inner, so 5 tips give 10
        // vertices, 36° apart and starting at the top.
        float r = i % 2 == 0 ? outer : inner;
        float a = kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(points);
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

// The name also becomes the test's suffix, so it must be unique and free of spaces. minPieces is a
// lower bound, which leaves the splitter free to cut more finely.
struct Case {
    std::string name;
    std::vector<Vec2> path;
    int minPieces;
};

class DecomposeConvexTest : public ::testing::TestWithParam<Case> {};

TEST_P(DecomposeConvexTest, PiecesAreConvexSmallAndCoverTheArea) {
    const Case& c = GetParam();
    std::vector<std::vector<Vec2>> pieces;
    ASSERT_TRUE(DecomposeConvex(c.path, 8, pieces));
    EXPECT_GE(static_cast<int>(pieces.size()), c.minPieces);
    float total = 0;
    for (auto& piece : pieces) {
        EXPECT_GE(piece.size(), 3u);
        EXPECT_LE(piece.size(), 8u);
        EXPECT_TRUE(IsConvex(piece));
        EXPECT_GT(SignedArea(piece), 0) << "pieces come out counter-clockwise";
        total += SignedArea(piece);
    }
    // The absolute value is needed because a clockwise path has a negative signed area while its
    // pieces are positive.
    EXPECT_NEAR(total, std::fabs(SignedArea(c.path)), 1e-4f);
}

std::vector<Vec2> Reversed(std::vector<Vec2> p) {
    return {p.rbegin(), p.rend()};
}

// RoundedBar26 needs at least 4 pieces: 26 vertices make 24 triangles, and a piece of 8 vertices
// covers 6 of them. The last case repeats a point, has one in the middle of a side and closes on
// its start, yet it is just a 2 × 1 rectangle.
INSTANTIATE_TEST_SUITE_P(
    Shapes, DecomposeConvexTest,
    ::testing::Values(
        Case{"Triangle", {{0, 0}, {1, 0}, {0, 1}}, 1}, Case{"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
        Case{"SquareClockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
        Case{"RoundedBar26", RoundedBar(0.5f, 0.45f, 12), 4},
        Case{"LShape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2},
        Case{"UShape", {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3},
        Case{"UShapeClockwise", Reversed({{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}),
             3},
        Case{"Star", Star(5, 1.9f, 0.95f), 5},
        Case{"WithDuplicateAndCollinear", {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}}, 1}),
    [](const auto& info) { return info.param.name; });

TEST(DecomposeConvex, DegeneratePathsAreRefused) {
    std::vector<std::vector<Vec2>> pieces;
    EXPECT_FALSE(DecomposeConvex({{0, 0}, {1, 1}}, 8, pieces));
    EXPECT_FALSE(DecomposeConvex({{0, 0}, {1, 1}, {2, 2}}, 8, pieces));
    EXPECT_FALSE(DecomposeConvex({{0, 0}, {0, 0}, {0, 0}}, 8, pieces));
    EXPECT_TRUE(pieces.empty());
}

// The edges cross at (1, 1) and the two halves wind in opposite ways, so their signed areas cancel
// to 0. Only the return value is checked here, not what pieces holds.
TEST(DecomposeConvex, SelfCrossingPathReportsFailure) {
    std::vector<std::vector<Vec2>> pieces;
    // A bow tie.
    EXPECT_FALSE(DecomposeConvex({{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 8, pieces));
}

}  // namespace
}  // namespace pinfall::geometry
