#pragma once
// A polygon collider made of one or more closed paths in local units. Each path is a solid outline
// of its own (paths do not cut holes into each other); concave paths are split into convex pieces
// and pieces are kept within Box2D's limit of 8 vertices. A path that is degenerate or crosses
// itself logs a warning and keeps the pieces that could be cut.
#include <vector>

#include "engine/physics/Collider2D.h"

namespace pinfall {

class PolygonCollider2D : public Collider2D {
public:
    PolygonCollider2D() = default;

    int pathCount() const { return static_cast<int>(paths_.size()); }
    const std::vector<Vec2>& GetPath(int index) const;
    // Sets path index, adding empty paths before it when needed.
    void SetPath(int index, std::vector<Vec2> points);
    void SetPathCount(int count);
    void SetPaths(std::vector<std::vector<Vec2>> paths);
    const std::vector<std::vector<Vec2>>& paths() const { return paths_; }

    // The convex pieces the paths were split into (local units, counter-clockwise).
    const std::vector<std::vector<Vec2>>& convexPieces() const { return pieces_; }

protected:
    void AppendLocalPieces(std::vector<ColliderPiece>& out) const override;

private:
    void Decompose();
    std::vector<std::vector<Vec2>> paths_;
    std::vector<std::vector<Vec2>> pieces_;
};

}  // namespace pinfall
