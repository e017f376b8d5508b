#include "render/MeshGeometry.h"

#include <cmath>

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

}  // namespace

void AppendMesh(GeometryBatch& batch, const Mesh& mesh, const Affine2& toPixels, Color tint,
                const Vec2* uvFromPixels) {
    const size_t n = mesh.positions.size();
    if (n == 0 || mesh.indices.empty()) return;
    const int base = static_cast<int>(batch.vertices.size());
    const bool hasColors = mesh.colors.size() == n;

    auto uvOf = [&](Vec2 p) {
        return uvFromPixels ? SDL_FPoint{p.x * uvFromPixels->x, p.y * uvFromPixels->y} : SDL_FPoint{0, 0};
    };
    batch.vertices.reserve(batch.vertices.size() + n * 2);
    for (size_t i = 0; i < n; ++i) {
        Vec2 p = toPixels.Apply(mesh.positions[i]);
        Color c = hasColors ? mesh.colors[i] * tint : tint;
        batch.vertices.push_back({{p.x, p.y}, ToSdlColor(c), uvOf(p)});
    }
    // A triangle with an index past the vertices is skipped rather than read out of bounds.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        auto a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        if (a >= n || b >= n || c >= n) continue;
        const auto& v = batch.vertices;
        bool opaque = batch.splitOpaque && v[base + a].color.a == 255 && v[base + b].color.a == 255 &&
                      v[base + c].color.a == 255;
        (opaque ? batch.opaqueIndices : batch.indices)
            .insert(opaque ? batch.opaqueIndices.end() : batch.indices.end(),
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
