/*
 * Builds each picture from simple coloured shapes appended to one mesh, back to front, with every
 * measure a fraction of the requested size. Add colours a part and places it, and Finish computes
 * the bounds and hands the result out as a shared constant mesh. Booster icons are kept in a cache
 * for the life of the program, while a padlock is built anew on each call.
 */
#include "game/powerups/PUArt.h"

#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace pinfall::pu_art {

namespace {

const Color kWhite = Color::White();
const Color kShade = Color::FromHex("#DCE3EC");
const Color kSteel = Color::FromHex("#AEB9C7");
const Color kDark = Color::FromHex("#2F2A33");
const Color kHole = Color::FromHex("#3E2A1A");

void Tint(Mesh& mesh, Color color) {
    mesh.colors.assign(mesh.positions.size(), color);
}

// The part comes by value, so tinting it leaves the caller's mesh untouched. Later parts are meant
// to cover earlier ones, so the order of the calls matters.
void Add(Mesh& out, Mesh part, Color color, const Affine2& at = Affine2{}) {
    Tint(part, color);
    out.Append(part, at);
}

Mesh Hammer(float s) {
    Mesh m;
    // The parts are laid out upright and turned together, because the tilt stands on the left of
    // each product.
    const Affine2 tilt = Affine2::TRS({0, 0}, -30, {1, 1});
    // The handle with a grip band, then the head with a darker striking face.
    Add(m, shapes::RoundedRect(s * 0.18f, s * 0.66f, s * 0.07f), kWhite,
        tilt * Affine2::Translation({0, -s * 0.12f}));
    Add(m, shapes::RoundedRect(s * 0.2f, s * 0.2f, s * 0.07f), kShade,
        tilt * Affine2::Translation({0, -s * 0.36f}));
    Add(m, shapes::RoundedRect(s * 0.74f, s * 0.28f, s * 0.08f), kWhite,
        tilt * Affine2::Translation({0, s * 0.26f}));
    // At size 100 the head reaches 37 to the right and this face runs from 28 to 40, so it sticks
    // out by 3.
    Add(m, shapes::RoundedRect(s * 0.12f, s * 0.3f, s * 0.05f), kShade,
        tilt * Affine2::Translation({s * 0.34f, s * 0.26f}));
    return m;
}

Mesh Drill(float s) {
    Mesh m;
    // A fresh hole in a white ring, with the drill bit above it to the right.
    Add(m, shapes::Circle(s * 0.3f, 40), kWhite, Affine2::Translation({-s * 0.08f, -s * 0.08f}));
    // The smaller dark disc leaves only the rim of the white one in sight, which makes the ring.
    Add(m, shapes::Circle(s * 0.22f, 40), kHole, Affine2::Translation({-s * 0.08f, -s * 0.08f}));
    Add(m, shapes::Ellipse(s * 0.09f, s * 0.05f, 20), Color{1, 1, 1, 0.25f},
        Affine2::TRS({-s * 0.14f, -s * 0.16f}, 35, {1, 1}));
    const Affine2 bit = Affine2::TRS({s * 0.2f, s * 0.2f}, -45, {1, 1});
    Add(m, shapes::RoundedRect(s * 0.16f, s * 0.3f, s * 0.04f), kWhite,
        bit * Affine2::Translation({0, s * 0.12f}));
    // The shank's lower end is at 0.12 - 0.15 = -0.03 of the size, the same offset as the tip, so
    // the two meet without a gap.
    Add(m, shapes::Polygon({{-s * 0.06f, 0}, {s * 0.06f, 0}, {0, -s * 0.2f}}), kShade,
        bit * Affine2::Translation({0, -s * 0.03f}));
    return m;
}

Mesh Screw(float s) {
    Mesh m;
    // A screw head lifted out of its hole, with an arrow pointing up and away.
    Add(m, shapes::Ellipse(s * 0.3f, s * 0.12f, 32), Color{0, 0, 0, 0.25f},
        Affine2::Translation({-s * 0.06f, -s * 0.3f}));
    Add(m, shapes::Circle(s * 0.3f, 40), kWhite, Affine2::Translation({-s * 0.06f, -s * 0.04f}));
    Add(m, shapes::Circle(s * 0.24f, 40), kSteel, Affine2::Translation({-s * 0.06f, -s * 0.04f}));
    Add(m, shapes::RoundedRect(s * 0.34f, s * 0.08f, s * 0.04f), kDark,
        Affine2::TRS({-s * 0.06f, -s * 0.04f}, 35, {1, 1}));
    const Affine2 arrow = Affine2::Translation({s * 0.3f, s * 0.24f});
    Add(m, shapes::RoundedRect(s * 0.08f, s * 0.24f, s * 0.04f), kWhite,
        arrow * Affine2::Translation({0, -s * 0.06f}));
    // The head starts at 0.04 of the size and the shaft ends at 0.06, so they overlap slightly.
    Add(m, shapes::Polygon({{-s * 0.12f, s * 0.04f}, {s * 0.12f, s * 0.04f}, {0, s * 0.2f}}), kWhite, arrow);
    return m;
}

Mesh Snowflake(float s) {
    Mesh m;
    const float arm = s * 0.42f, w = s * 0.05f;
    // Each arm is drawn pointing up and then turned by a multiple of 60 degrees. At size 100 an
    // arm is 42 long, and its V starts 23.1 up and ends 33.6 up, about 10 to either side.
    for (int k = 0; k < 6; ++k) {
        const Affine2 turn = Affine2::TRS({0, 0}, 60.0f * static_cast<float>(k), {1, 1});
        Add(m, shapes::Capsule({0, 0}, {0, arm}, w), kWhite, turn);
        // A small V on each arm.
        for (float side : {-1.0f, 1.0f})
            Add(m, shapes::Capsule({0, arm * 0.55f}, {side * arm * 0.24f, arm * 0.8f}, w * 0.8f), kWhite,
                turn);
    }
    Add(m, shapes::Circle(s * 0.08f, 20), kShade);
    return m;
}

MeshPtr Finish(Mesh&& mesh) {
    // The bounds have to be computed before the move, as the shared mesh is constant from then on.
    mesh.ComputeBounds();
    return std::make_shared<const Mesh>(std::move(mesh));
}

}  // namespace

MeshPtr IconMesh(PUIcon icon, float size) {
    // The bar, the panels and the reward rows ask for the same few sizes over and over.
    static std::map<std::pair<int, int>, MeshPtr> cache;
    // Sizes are rounded for the key, so 63.6 and 64.4 share one mesh, built at whichever size was
    // asked for first.
    const auto key = std::make_pair(static_cast<int>(icon), static_cast<int>(std::lround(size)));
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    Mesh m;
    switch (icon) {
        case PUIcon::Hammer:
            m = Hammer(size);
            break;
        case PUIcon::Drill:
            m = Drill(size);
            break;
        case PUIcon::Screwdriver:
            m = Screw(size);
            break;
        case PUIcon::Snowflake:
            m = Snowflake(size);
            break;
    }
    MeshPtr out = Finish(std::move(m));
    cache.emplace(key, out);
    return out;
}

MeshPtr LockMesh(float size, Color color) {
    const float s = size;
    Mesh m;
    // The shackle as a thick arch, then the body with a keyhole.
    Mesh arch = shapes::Ring(s * 0.26f, s * 0.17f, 32);
    Mesh top;
    // Keeps the upper half of the ring: a triangle stays only if all its corners are at or above
    // the middle, with a small tolerance for rounding on the cut. Corners are copied per triangle,
    // so the new indices simply count up from base.
    for (size_t i = 0; i < arch.indices.size(); i += 3) {
        const Vec2 a = arch.positions[arch.indices[i]], b = arch.positions[arch.indices[i + 1]],
                   c = arch.positions[arch.indices[i + 2]];
        if (a.y < -1e-3f || b.y < -1e-3f || c.y < -1e-3f) continue;
        const auto base = static_cast<std::uint32_t>(top.positions.size());
        top.positions.insert(top.positions.end(), {a, b, c});
        top.indices.insert(top.indices.end(), {base, base + 1, base + 2});
    }
    Add(m, top, color, Affine2::Translation({0, s * 0.08f}));
    // The legs carry on the arch: 0.215 is midway between the radii 0.17 and 0.26, and 0.09 is
    // their difference. They reach up to 0.11, past the cut at 0.08, and down into the body.
    for (float side : {-1.0f, 1.0f})
        Add(m, shapes::RoundedRect(s * 0.09f, s * 0.18f, 0, 1), color,
            Affine2::Translation({side * s * 0.215f, s * 0.02f}));
    Add(m, shapes::RoundedRect(s * 0.7f, s * 0.52f, s * 0.1f), color, Affine2::Translation({0, -s * 0.2f}));
    // The keyhole is a darker shade of the given colour, so it follows any tint.
    Add(m, shapes::Circle(s * 0.07f, 16), color.Scaled(0.55f), Affine2::Translation({0, -s * 0.16f}));
    Add(m, shapes::RoundedRect(s * 0.06f, s * 0.16f, s * 0.03f), color.Scaled(0.55f),
        Affine2::Translation({0, -s * 0.26f}));
    return Finish(std::move(m));
}

}  // namespace pinfall::pu_art
