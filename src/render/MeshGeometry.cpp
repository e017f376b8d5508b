#include "render/MeshGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/SoftRaster.h"

namespace pinfall {

SDL_Color ToSdlColor(Color c) {
    auto to8 = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); };
    return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
}

namespace {

// Outward unit normal of the edge a→b in pixel space; flip is -1 when toPixels mirrors (the world
// camera does, since pixels run y down), which turns counter-clockwise loops clockwise.
Vec2 EdgeNormal(Vec2 a, Vec2 b, float flip, bool& ok) {
    Vec2 d = b - a;
    float len = d.Length();
    ok = len > 1e-5f;
    if (!ok) return {};
    return Vec2{d.y, -d.x} * (flip / len);
}

// Offset of a corner that moves both neighbouring edges by one unit, limited so spikes stay short.
Vec2 MiterOffset(Vec2 n0, Vec2 n1) {
    Vec2 s = n0 + n1;
    float s2 = s.SqrLength();
    if (s2 < 1e-6f) return n0;
    constexpr float kMiterLimit = 2.0f;
    // |2s/|s|²| = 1/cos(half the turn); beyond the limit keep the direction, cap the length.
    if (s2 < 4.0f / (kMiterLimit * kMiterLimit)) return s * (kMiterLimit / std::sqrt(s2));
    return s * (2.0f / s2);
}

// Shapes smaller than this (in pixels of bounding box) stay triangles: their boxes are cheap.
constexpr float kFillArea = 4096;

// The pixels the software renderer's triangle fill covers for the triangles `tris` (indices into
// v), as rectangles: spans of each row (TriangleCover) merged, then equal spans of neighbouring
// rows merged.
void AppendFill(GeometryBatch& batch, const std::vector<int>& tris, SDL_Color color, const SDL_Rect* limit) {
    const long long limitX0 = limit ? limit->x : std::numeric_limits<int>::min(),
                    limitX1 =
                        limit ? static_cast<long long>(limit->x) + limit->w : std::numeric_limits<int>::max(),
                    limitY0 = limit ? limit->y : std::numeric_limits<int>::min(),
                    limitY1 =
                        limit ? static_cast<long long>(limit->y) + limit->h : std::numeric_limits<int>::max();
    struct Span {
        int y, x0, x1;  // pixels x0..x1-1 of row y
    };
    thread_local std::vector<Span> spans;
    spans.clear();
    const auto& v = batch.vertices;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        TriangleCover cover(v[static_cast<size_t>(tris[t])].position,
                            v[static_cast<size_t>(tris[t + 1])].position,
                            v[static_cast<size_t>(tris[t + 2])].position);
        if (cover.empty()) continue;
        const long long y0 = std::max<long long>(limitY0, cover.top()),
                        y1 = std::min<long long>(limitY1, cover.bottom());
        if (y0 < y1) cover.Start(static_cast<int>(y0));
        for (long long y = y0; y < y1; ++y) {
            int from, to;
            if (!cover.Next(from, to)) continue;
            const long long x0 = std::max<long long>(limitX0, from), x1 = std::min<long long>(limitX1, to);
            if (x1 > x0) spans.push_back({static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1)});
        }
    }
    if (spans.empty()) return;
    // In row order (a counting sort: the rows are few), then by x within a row (a handful each).
    int top = spans.front().y, bottom = top;
    for (const Span& sp : spans) {
        top = std::min(top, sp.y);
        bottom = std::max(bottom, sp.y);
    }
    thread_local std::vector<size_t> rowStart;
    thread_local std::vector<Span> sorted;
    rowStart.assign(static_cast<size_t>(bottom - top) + 2, 0);
    for (const Span& sp : spans) ++rowStart[static_cast<size_t>(sp.y - top) + 1];
    for (size_t r = 1; r < rowStart.size(); ++r) rowStart[r] += rowStart[r - 1];
    sorted.resize(spans.size());
    for (const Span& sp : spans) sorted[rowStart[static_cast<size_t>(sp.y - top)]++] = sp;
    for (size_t i = 1; i < sorted.size(); ++i)
        for (size_t j = i; j > 0 && sorted[j - 1].y == sorted[j].y && sorted[j - 1].x0 > sorted[j].x0; --j)
            std::swap(sorted[j - 1], sorted[j]);
    spans.swap(sorted);
    size_t merged = 0;
    for (const Span& s : spans) {
        Span& last = spans[merged > 0 ? merged - 1 : 0];
        if (merged > 0 && last.y == s.y && s.x0 <= last.x1) {
            last.x1 = std::max(last.x1, s.x1);
        } else {
            spans[merged++] = s;
        }
    }
    spans.resize(merged);
    const size_t begin = batch.fillRects.size();
    // The rectangles the row before ended with, and those this row ends with: a span repeating one
    // of the row before grows that rectangle down.
    thread_local std::vector<size_t> open, next;
    open.clear();
    next.clear();
    int row = spans.front().y - 2;
    for (const Span& s : spans) {
        if (s.y != row) {
            open.swap(next);
            next.clear();
            if (s.y != row + 1) open.clear();
            row = s.y;
        }
        size_t index = batch.fillRects.size();
        for (size_t k : open) {
            SDL_Rect& r = batch.fillRects[k];
            if (r.y + r.h == s.y && r.x == s.x0 && r.w == s.x1 - s.x0) {
                ++r.h;
                index = k;
                break;
            }
        }
        if (index == batch.fillRects.size()) batch.fillRects.push_back({s.x0, s.y, s.x1 - s.x0, 1});
        next.push_back(index);
    }
    batch.fills.push_back({color, begin, batch.fillRects.size()});
}

// Drops the triangles of indices[from..] that lie wholly outside limit: they would be clipped
// away, and the software renderer pays for every triangle it is handed.
void DropOutside(const GeometryBatch& batch, std::vector<int>& indices, size_t from, const SDL_Rect& limit) {
    // A pixel of margin: the renderer rounds corners to whole pixels.
    const float x0 = static_cast<float>(limit.x) - 1, y0 = static_cast<float>(limit.y) - 1,
                x1 = static_cast<float>(limit.x + limit.w) + 1,
                y1 = static_cast<float>(limit.y + limit.h) + 1;
    size_t kept = from;
    for (size_t t = from; t + 2 < indices.size(); t += 3) {
        const SDL_FPoint& a = batch.vertices[static_cast<size_t>(indices[t])].position;
        const SDL_FPoint& b = batch.vertices[static_cast<size_t>(indices[t + 1])].position;
        const SDL_FPoint& c = batch.vertices[static_cast<size_t>(indices[t + 2])].position;
        if (std::max({a.x, b.x, c.x}) < x0 || std::min({a.x, b.x, c.x}) > x1 ||
            std::max({a.y, b.y, c.y}) < y0 || std::min({a.y, b.y, c.y}) > y1)
            continue;
        for (size_t k = 0; k < 3; ++k) indices[kept + k] = indices[t + k];
        kept += 3;
    }
    indices.resize(kept);
}

// How far a rim may fall inside the true curve between two points, in pixels: well inside the
// feathered edge.
constexpr float kRimError = 0.35f;

// Every step-th rim point of a round mesh, with its triangles and outlines.
const Mesh& Coarser(const Mesh& mesh, std::uint32_t step) {
    // One scratch mesh for each kind, so neither ever drops an outline loop (and its memory).
    thread_local Mesh fan, ring;
    const bool isRing = mesh.round.kind == Mesh::Round::Kind::Ring;
    Mesh& out = isRing ? ring : fan;
    out.positions.clear();
    out.colors.clear();
    out.indices.clear();
    out.outlines.resize(isRing ? 2 : 1);
    for (auto& loop : out.outlines) loop.clear();
    const bool colored = mesh.colors.size() == mesh.positions.size();
    auto take = [&](std::uint32_t i) {
        out.positions.push_back(mesh.positions[i]);
        if (colored) out.colors.push_back(mesh.colors[i]);
    };
    const std::uint32_t n = mesh.round.segments / step;
    if (mesh.round.kind == Mesh::Round::Kind::Fan) {
        take(0);
        for (std::uint32_t i = 0; i < n; ++i) {
            take(1 + i * step);
            out.indices.insert(out.indices.end(), {0u, 1 + i, 1 + (i + 1) % n});
            out.outlines[0].push_back(1 + i);
        }
    } else {
        for (std::uint32_t i = 0; i < n; ++i) {
            take(2 * i * step);
            take(2 * i * step + 1);
            const std::uint32_t o0 = 2 * i, i0 = o0 + 1, o1 = 2 * ((i + 1) % n), i1 = o1 + 1;
            out.indices.insert(out.indices.end(), {o0, o1, i1, o0, i1, i0});
            out.outlines[0].push_back(o0);
            out.outlines[1].push_back(2 * (n - 1 - i) + 1);  // clockwise, as the full inner rim
        }
    }
    return out;
}

// The largest step whose rim still stays within kRimError of the curve at this size on screen.
std::uint32_t RimStep(const Mesh& mesh, const Affine2& toPixels) {
    const Mesh::Round& r = mesh.round;
    const size_t need = r.kind == Mesh::Round::Kind::Fan ? 1 + static_cast<size_t>(r.segments)
                                                         : 2 * static_cast<size_t>(r.segments);
    if (r.kind == Mesh::Round::Kind::None || r.segments < 16 || mesh.positions.size() != need) return 1;
    const float scale = std::sqrt(std::max(toPixels.a * toPixels.a + toPixels.c * toPixels.c,
                                           toPixels.b * toPixels.b + toPixels.d * toPixels.d));
    const float pixels = r.radius * scale;
    // A chord of angle 2θ falls pixels·(1 − cos θ) inside the circle.
    const float wanted = pixels > kRimError ? kPi / std::acos(1.0f - kRimError / pixels) : 0.0f;
    const float fewest = std::max(8.0f, wanted);
    std::uint32_t best = 1;
    for (std::uint32_t step = 2; step <= r.segments / 8; ++step)
        if (r.segments % step == 0 && static_cast<float>(r.segments / step) >= fewest) best = step;
    return best;
}

}  // namespace

bool FillsInterior(const GeometryBatch& batch, const Mesh& mesh, Color tint, float pixelArea) {
    if (!batch.splitOpaque || pixelArea < kFillArea) return false;
    if (mesh.colors.size() != mesh.positions.size()) return mesh.colors.empty();
    const SDL_Color first = ToSdlColor(mesh.colors.empty() ? tint : mesh.colors[0] * tint);
    for (const Color& c : mesh.colors) {
        const SDL_Color o = ToSdlColor(c * tint);
        if (o.r != first.r || o.g != first.g || o.b != first.b || o.a != first.a) return false;
    }
    return true;
}

void AppendMesh(GeometryBatch& batch, const Mesh& mesh, const Affine2& toPixels, Color tint,
                const Vec2* uvFromPixels, bool fillInterior, const SDL_Rect* limit,
                const std::span<const SDL_Rect>* interior) {
    if (const std::uint32_t step = RimStep(mesh, toPixels); step > 1)
        return AppendMesh(batch, Coarser(mesh, step), toPixels, tint, uvFromPixels, fillInterior, limit,
                          interior);
    const size_t n = mesh.positions.size();
    if (n == 0 || mesh.indices.empty()) return;
    const int base = static_cast<int>(batch.vertices.size());
    const size_t indicesFrom = batch.indices.size(), opaqueFrom = batch.opaqueIndices.size();
    const bool hasColors = mesh.colors.size() == n;

    auto uvOf = [&](Vec2 p) {
        return uvFromPixels ? SDL_FPoint{p.x * uvFromPixels->x, p.y * uvFromPixels->y} : SDL_FPoint{0, 0};
    };
    // Grown by doubling, so a batch that fills up frame after frame soon stops asking for memory.
    if (const size_t need = batch.vertices.size() + n * 2; need > batch.vertices.capacity())
        batch.vertices.reserve(std::max(need, batch.vertices.capacity() * 2));
    for (size_t i = 0; i < n; ++i) {
        Vec2 p = toPixels.Apply(mesh.positions[i]);
        Color c = hasColors ? mesh.colors[i] * tint : tint;
        batch.vertices.push_back({{p.x, p.y}, ToSdlColor(c), uvOf(p)});
    }
    const bool fill = fillInterior && !uvFromPixels;
    thread_local std::vector<int> filled;
    filled.clear();
    // A triangle with an index past the vertices is skipped rather than read out of bounds.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        auto a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        if (a >= n || b >= n || c >= n) continue;
        const auto& v = batch.vertices;
        bool opaque = batch.splitOpaque && v[base + a].color.a == 255 && v[base + b].color.a == 255 &&
                      v[base + c].color.a == 255;
        auto& into = fill ? filled : opaque ? batch.opaqueIndices : batch.indices;
        into.insert(into.end(),
                    {base + static_cast<int>(a), base + static_cast<int>(b), base + static_cast<int>(c)});
    }

    const float flip = toPixels.Determinant() < 0 ? -1.0f : 1.0f;
    const float half = kFeatherPixels * 0.5f;
    for (const auto& loop : mesh.outlines) {
        const size_t m = loop.size();
        if (m < 3) continue;
        bool valid = true;
        for (auto i : loop) valid = valid && i < n;
        if (!valid) continue;

        // Edge normals from the untouched positions; a zero-length edge borrows its neighbour's.
        // Scratch kept between calls: this runs for every shape of every frame.
        thread_local std::vector<Vec2> pts, normals;
        thread_local std::vector<char> ok;
        pts.resize(m);
        normals.resize(m);
        ok.resize(m);
        for (size_t k = 0; k < m; ++k) pts[k] = toPixels.Apply(mesh.positions[loop[k]]);
        for (size_t k = 0; k < m; ++k) {
            bool e;
            normals[k] = EdgeNormal(pts[k], pts[(k + 1) % m], flip, e);
            ok[k] = e;
        }
        size_t firstOk = m;
        for (size_t k = 0; k < m && firstOk == m; ++k)
            if (ok[k]) firstOk = k;
        if (firstOk == m) continue;  // collapsed to a point
        for (size_t step = 1; step < m; ++step) {
            size_t k = (firstOk + step) % m, prev = (k + m - 1) % m;
            if (!ok[k]) normals[k] = normals[prev];
        }

        const int fringe = static_cast<int>(batch.vertices.size());
        for (size_t k = 0; k < m; ++k) {
            Vec2 offset = MiterOffset(normals[(k + m - 1) % m], normals[k]) * half;
            SDL_Vertex& inner = batch.vertices[static_cast<size_t>(base) + loop[k]];
            Vec2 in = pts[k] - offset, out = pts[k] + offset;
            inner.position = {in.x, in.y};
            inner.tex_coord = uvOf(in);
            SDL_Color faded = inner.color;
            faded.a = 0;
            batch.vertices.push_back({{out.x, out.y}, faded, uvOf(out)});
        }
        for (size_t k = 0; k < m; ++k) {
            int a = base + static_cast<int>(loop[k]), b = base + static_cast<int>(loop[(k + 1) % m]);
            int oa = fringe + static_cast<int>(k), ob = fringe + static_cast<int>((k + 1) % m);
            batch.indices.insert(batch.indices.end(), {a, b, ob, a, ob, oa});
        }
    }
    // Filled from the final positions: the outline loops above moved their vertices inwards.
    if (fill && interior) {
        const size_t begin = batch.fillRects.size();
        batch.fillRects.insert(batch.fillRects.end(), interior->begin(), interior->end());
        if (!interior->empty())
            batch.fills.push_back(
                {batch.vertices[static_cast<size_t>(base)].color, begin, batch.fillRects.size()});
    } else if (fill) {
        AppendFill(batch, filled, batch.vertices[static_cast<size_t>(base)].color, limit);
    }
    if (limit) {
        DropOutside(batch, batch.indices, indicesFrom, *limit);
        DropOutside(batch, batch.opaqueIndices, opaqueFrom, *limit);
    }
}

bool MeshPixelBounds(const Mesh& mesh, const Affine2& toPixels, SDL_Rect& out) {
    if (mesh.positions.empty()) return false;
    Vec2 p = toPixels.Apply(mesh.positions[0]);
    float x0 = p.x, x1 = p.x, y0 = p.y, y1 = p.y;
    for (const auto& q : mesh.positions) {
        p = toPixels.Apply(q);
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // The fringe reaches half a pixel past the edge, and a miter up to twice that.
    const float pad = kFeatherPixels + 1.0f;
    int ix0 = static_cast<int>(std::floor(x0 - pad)), iy0 = static_cast<int>(std::floor(y0 - pad));
    int ix1 = static_cast<int>(std::ceil(x1 + pad)), iy1 = static_cast<int>(std::ceil(y1 + pad));
    out = {ix0, iy0, ix1 - ix0, iy1 - iy0};
    return true;
}

}  // namespace pinfall
