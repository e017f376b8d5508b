/*
 * Holds the longer parts of the maths types: hex colour parsing, building and inverting affine
 * matrices, and wrapping angle differences. The TRS functions compose scale, then rotation, then
 * translation into one matrix, and the Inverse functions undo such a matrix by inverting its
 * linear part first and deriving the translation from that. Bad input never raises an error: an
 * unreadable colour becomes white and a matrix that is nearly singular inverts to the identity.
 */
#include "engine/Math.h"

#include <cstring>

namespace pinfall {

Color Color::FromHex(const char* hex) {
    if (!hex || hex[0] != '#') return White();
    size_t n = std::strlen(hex + 1);
    if (n != 6 && n != 8) return White();
    // Alpha starts at 255, so a six-digit colour comes out opaque.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < n / 2; ++i) {
        unsigned byte = 0;
        for (int k = 0; k < 2; ++k) {
            char ch = hex[1 + i * 2 + k];
            unsigned d;
            if (ch >= '0' && ch <= '9')
                d = ch - '0';
            else if (ch >= 'a' && ch <= 'f')
                d = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F')
                d = ch - 'A' + 10;
            else
                return White();
            // Shifts the first digit up by one hex place: "80" gives 8, then 8 * 16 + 0 = 128,
            // which ends as about 0.502.
            byte = byte * 16 + d;
        }
        v[i] = byte;
    }
    return {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
}

Affine2 Affine2::Inverse() const {
    float det = Determinant();
    // The default matrix is the identity. A uniform scale below about 1e-10 already lands here,
    // since the determinant is the scale squared.
    if (std::fabs(det) < 1e-20f) return {};
    float inv = 1.0f / det;
    Affine2 r{d * inv, -b * inv, 0, -c * inv, a * inv, 0};
    // Uses the inverted linear part, so that must be filled in first. For scale 2 and translation
    // (4, 6), it gives a = d = 0.5 and a translation of (-2, -3), which takes (4, 6) back to the
    // origin.
    r.tx = -(r.a * tx + r.b * ty);
    r.ty = -(r.c * tx + r.d * ty);
    return r;
}

Affine2 Affine2::TRS(Vec2 t, float degrees, Vec2 s) {
    float cs = std::cos(degrees * kDeg2Rad), sn = std::sin(degrees * kDeg2Rad);
    // Scale multiplies the columns, so it acts along the object's own axes before the turn. With
    // 90 degrees and scale (2, 1), the point (1, 0) goes to about (0, 2), plus t.
    return {cs * s.x, -sn * s.y, t.x, sn * s.x, cs * s.y, t.y};
}

Affine3 Affine3::Inverse() const {
    // Inverse of the 3x3 part by cofactors, then the translation.
    const auto& a = m;
    // These three cofactors serve twice: for the determinant and as the first column of the
    // inverse.
    float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    Affine3 r;
    if (std::fabs(det) < 1e-20f) return r;
    float id = 1.0f / det;
    r.m[0][0] = c00 * id;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * id;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * id;
    r.m[1][0] = c01 * id;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * id;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * id;
    r.m[2][0] = c02 * id;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * id;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * id;
    for (int i = 0; i < 3; ++i)
        r.m[i][3] = -(r.m[i][0] * a[0][3] + r.m[i][1] * a[1][3] + r.m[i][2] * a[2][3]);
    return r;
}

namespace {
// Cosine and sine of an angle in degrees. Unturned axes (all but z in a 2D game, and most UI) skip
// the library call; a zero angle gives exactly what cos and sin give, the sign of the zero kept.
void CosSin(float degrees, float& c, float& s) {
    float r = degrees * kDeg2Rad;
    if (degrees == 0) {
        c = 1;
        s = r;
        return;
    }
    c = std::cos(r);
    s = std::sin(r);
}
}  // namespace

Affine3 Affine3::TRS(Vec3 t, Vec3 e, Vec3 s) {
    float cx, sx, cy, sy, cz, sz;
    CosSin(e.x, cx, sx);
    CosSin(e.y, cy, sy);
    CosSin(e.z, cz, sz);
    // R = Ry * Rx * Rz
    float r00 = cy * cz + sy * sx * sz, r01 = -cy * sz + sy * sx * cz, r02 = sy * cx;
    float r10 = cx * sz, r11 = cx * cz, r12 = -sx;
    float r20 = -sy * cz + cy * sx * sz, r21 = sy * sz + cy * sx * cz, r22 = cy * cx;
    Affine3 r;
    // Each scale factor multiplies a whole column, so scaling happens before rotation. With x and
    // y angles of zero the upper-left 2x2 part equals that of the 2D TRS.
    r.m[0][0] = r00 * s.x;
    r.m[0][1] = r01 * s.y;
    r.m[0][2] = r02 * s.z;
    r.m[0][3] = t.x;
    r.m[1][0] = r10 * s.x;
    r.m[1][1] = r11 * s.y;
    r.m[1][2] = r12 * s.z;
    r.m[1][3] = t.y;
    r.m[2][0] = r20 * s.x;
    r.m[2][1] = r21 * s.y;
    r.m[2][2] = r22 * s.z;
    r.m[2][3] = t.z;
    return r;
}

float DeltaAngle(float from, float to) {
    // fmod keeps the sign of the difference and leaves it within one turn, so a single correction
    // is enough. From 350 to 10 the difference is -340, which becomes 20; from 180 to 0 it is
    // -180, which becomes 180.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

}  // namespace pinfall
