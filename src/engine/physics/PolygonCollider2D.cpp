/*
 * Stores outlines and a cached list of convex pieces cut from them. A setter that changes the
 * paths recuts the whole list at once, so AppendLocalPieces only copies finished pieces.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/Log.h"
#include "engine/physics/ConvexDecomposition.h"

namespace pinfall {

namespace {
constexpr int kMaxPieceVertices = 8;  // Box2D's b2_maxPolygonVertices
}

const std::vector<Vec2>& PolygonCollider2D::GetPath(int index) const {
    // Static because the result is a reference, which must outlive the call.
    static const std::vector<Vec2> empty;
    return index >= 0 && index < pathCount() ? paths_[static_cast<size_t>(index)] : empty;
}

void PolygonCollider2D::SetPath(int index, std::vector<Vec2> points) {
    if (index < 0) return;
    // SetPath(2, ...) with no paths yet grows the list to three; Decompose skips the empty 0 and
    // 1.
    if (index >= pathCount()) paths_.resize(static_cast<size_t>(index) + 1);
    paths_[static_cast<size_t>(index)] = std::move(points);
    Decompose();
}

void PolygonCollider2D::SetPathCount(int count) {
    paths_.resize(static_cast<size_t>(count < 0 ? 0 : count));
    Decompose();
}

void PolygonCollider2D::SetPaths(std::vector<std::vector<Vec2>> paths) {
    paths_ = std::move(paths);
    Decompose();
}

void PolygonCollider2D::Decompose() {
    // All paths add to this one list, so without clearing, pieces of replaced paths would stay.
    pieces_.clear();
    for (size_t i = 0; i < paths_.size(); ++i) {
        const auto& path = paths_[i];
        if (path.empty()) continue;
        if (!geometry::DecomposeConvex(path, kMaxPieceVertices, pieces_)) {
            Log::Warning("[Physics] PolygonCollider2D on \"{}\": path {} is degenerate or crosses itself",
                         gameObject() ? gameObject()->name() : "", i);
        }
    }
    MarkGeometryDirty();
}

void PolygonCollider2D::AppendLocalPieces(std::vector<ColliderPiece>& out) const {
    for (const auto& piece : pieces_) {
        ColliderPiece p;
        for (const Vec2& v : piece) {
            if (p.count == kMaxPieceVertices) break;
            p.points[p.count++] = v;
        }
        // Fewer than three corners enclose no area.
        if (p.count >= 3) out.push_back(p);
    }
}

}  // namespace pinfall
