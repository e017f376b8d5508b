/*
 * Turns a stage's planks, base holes and screws into plane geometry and decides which screw moves
 * have a certain outcome. Build makes each plank's local shape and mass and stores its authored
 * pose; InitialState then places the screws and lets the board settle. Apply and Successors test a
 * target hole, change the screw bits and hand over to Settle, which drops or swings the planks
 * that lost their hold and refuses the move when a swept path meets a screw or a plank. A state is
 * small: occupancy bits plus one pose index per plank. Poses, sweeps and test results are cached
 * in the model, so searching changes the model too.
 */
#include "solver/StageModel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "game/data/MoveRule.h"

namespace pinfall::solver {

namespace {

// The markers are negative so that a value of 0 or more can be the index of a plank hole. The
// cover and over caches are separate arrays, which is why COVER_BLOCKED and OVER_MANY_HOLES can
// share -3; COVER_UNKNOWN and COVER_CLEAR serve both.
constexpr std::int8_t COVER_UNKNOWN = -2;
constexpr std::int8_t COVER_CLEAR = -1;
constexpr std::int8_t COVER_BLOCKED = -3;
// Where a spinning plank's other holes are put, so that hole numbers stay the same but nothing
// lines up with them.
constexpr double FAR_AWAY = 1e6;
constexpr std::int8_t OVER_MANY_HOLES = -3;
constexpr std::int8_t OVER_NO_HOLE = -4;
// The physics grows every polygon collider by this skin (circles keep their radius), and its overlap
// queries count a touch inside the skin.
constexpr double POLYGON_SKIN = 0.01;

// Brings an angle into (-pi, pi]. fmod keeps the sign of its input, so both ends need a
// correction: 270 degrees becomes -90, and -270 becomes 90.
double WrapAngle(double a) {
    a = std::fmod(a, 2 * std::numbers::pi);
    if (a <= -std::numbers::pi) a += 2 * std::numbers::pi;
    if (a > std::numbers::pi) a -= 2 * std::numbers::pi;
    return a;
}

// Packs a pose into 64 bits so that poses equal up to rounding share a key: the spinning flag in
// bit 63, x in 22 bits from bit 41, y in 22 bits from bit 19, and the angle below. Positions count
// in thousandths, shifted by 2^21 so that negative ones fit; beyond about 2097 units they would
// wrap. Angles count in tenths of a degree, and the last modulo joins the ends: 359.96 degrees
// rounds to 3600 and becomes 0.
std::uint64_t PoseKey(bool spinning, V2 position, double angle) {
    const auto x = static_cast<std::uint64_t>(std::llround(position.x * 1000) + (1 << 21)) & 0x3FFFFF;
    const auto y = static_cast<std::uint64_t>(std::llround(position.y * 1000) + (1 << 21)) & 0x3FFFFF;
    double degrees = std::fmod(angle * 180 / std::numbers::pi, 360.0);
    if (degrees < 0) degrees += 360;
    const auto a = static_cast<std::uint64_t>(std::llround(degrees * 10)) % 3600;
    return (spinning ? 1ULL << 63 : 0) | (x << 41) | (y << 19) | a;
}

}  // namespace

// Returns null with `error` set at the first thing that cannot be modelled. All base holes must be
// read before the first plank, because each pose sizes its caches by the number of holes and is
// matched against every hole when it is added.
std::unique_ptr<StageModel> StageModel::Build(const StageData& stage, const PlankShapeDatabase& shapes,
                                              const SolverSettings& settings, std::string& error) {
    auto model = std::unique_ptr<StageModel>(new StageModel());
    model->settings = settings;
    if (stage.holePositions.size() > 250) {
        error = "too many base holes";
        return nullptr;
    }
    for (const HoleData& hole : stage.holePositions) {
        model->holes.push_back({hole.position.x, hole.position.y});
        model->screwAt.push_back(hole.hasScrew);
    }
    if (stage.planksData.size() > 250) {
        error = "too many planks";
        return nullptr;
    }
    for (std::size_t index = 0; index < stage.planksData.size(); ++index) {
        const PlankLevelData& data = stage.planksData[index];
        const PlankShapeData* shape = shapes.Get(data.plankType);
        if (!shape) {
            error =
                fmt::format("plank {}: no shape for plank type \"{}\"", index, PlankTypeName(data.plankType));
            return nullptr;
        }
        // The geometry is flat, so a tilt about x or y has no counterpart here.
        if (data.rotation.x != 0 || data.rotation.y != 0) {
            error = fmt::format("plank {}: only turns about the board's normal (z) can be modelled", index);
            return nullptr;
        }
        // The limit also keeps every plank hole index within the signed 8-bit entries of the cover
        // and over caches.
        if (data.screwsPositions.size() > 120) {
            error = fmt::format("plank {}: too many holes", index);
            return nullptr;
        }
        Plank plank;
        plank.layer = data.plankLayer;
        const double sx = data.scale.x;
        const double sy = data.scale.y;
        // Compares magnitudes, so a mirrored plank (scale 2, -2) still counts as uniform. Under
        // uneven scaling a circle would become an ellipse, which a point with a radius cannot
        // express, so such planks take the polygon path below.
        const bool uniform = std::abs(std::abs(sx) - std::abs(sy)) < 1e-6;
        auto scaled = [&](Float2 p) { return V2{p.x * sx, p.y * sy}; };
        if (shape->colliderType == ColliderType::Primitive && uniform) {
            for (const PlankColliderPiece& piece : shape->colliders) {
                if (piece.kind == PlankColliderPiece::Kind::Circle) {
                    // A circle is a piece with one point and a radius; the code below tells
                    // circles from polygons by that point count.
                    plank.localSolid.pieces.push_back({{scaled(piece.center)}, piece.radius * std::abs(sx)});
                    continue;
                }
                PlankShapeData single;
                // A shape holding just this piece makes ColliderPolygons give the outline of this
                // piece alone.
                single.colliders = {piece};
                Piece solid;
                const auto polygons = single.ColliderPolygons();
                for (Float2 p : polygons.front()) solid.points.push_back(scaled(p));
                plank.localSolid.pieces.push_back(std::move(solid));
            }
        } else {
            for (const auto& path : shape->ColliderPolygons()) {
                Piece solid;
                for (Float2 p : path) solid.points.push_back(scaled(p));
                plank.localSolid.pieces.push_back(std::move(solid));
            }
        }
        plank.localSolid.UpdateBounds();
        // Hole offsets are used as they stand, without the scale applied to the collider.
        for (const Float3& offset : data.screwsPositions) plank.localHoles.push_back({offset.x, offset.y});
        const Float2 com = shape->CentreOfMass();
        plank.localCom = scaled(com);
        // Mass is area at density 1. A disc adds m r^2 / 2 about its own centre, plus m d^2 to
        // move that to the plank's origin.
        for (const Piece& piece : plank.localSolid.pieces) {
            if (piece.points.size() == 1) {
                const double m = std::numbers::pi * piece.radius * piece.radius;
                const V2 c = piece.points.front();
                plank.mass += m;
                plank.inertiaAtOrigin += m * piece.radius * piece.radius / 2 + m * (c.x * c.x + c.y * c.y);
                continue;
            }
            // Sums the signed triangles between the origin and each edge. For the unit square with
            // a corner at the origin, two edges contribute 1/2 each to the area and 1/3 each to
            // the inertia, giving 1 and 2/3. The sign follows the winding, which a mirrored scale
            // reverses, hence the absolute values afterwards.
            double area = 0, inertia = 0;
            for (std::size_t i = 0; i < piece.points.size(); ++i) {
                const V2 a = piece.points[i];
                const V2 b = piece.points[(i + 1) % piece.points.size()];
                const double cross = a.x * b.y - b.x * a.y;
                area += cross / 2;
                inertia +=
                    cross * (a.x * a.x + a.x * b.x + b.x * b.x + a.y * a.y + a.y * b.y + b.y * b.y) / 12;
            }
            plank.mass += std::abs(area);
            plank.inertiaAtOrigin += std::abs(inertia);
        }
        const double holeRadius = settings.plankHoleRadius;
        const double holeMass = settings.holeDensityRatio * std::numbers::pi * holeRadius * holeRadius;
        // Each hole adds a small disc of mass and pulls the centre of mass towards it. With a
        // plank of mass 4 centred at the origin and a hole of mass 1 at x = 1, the moment is 1,
        // the mass 5 and the new centre x = 0.2. The moment has to be taken before the loop
        // changes the mass.
        V2 moment = plank.localCom * plank.mass;
        for (V2 h : plank.localHoles) {
            moment = moment + h * holeMass;
            plank.mass += holeMass;
            plank.inertiaAtOrigin += holeMass * (holeRadius * holeRadius / 2 + h.x * h.x + h.y * h.y);
        }
        // Without any mass there is nothing to divide by, and the shape's own centre stays.
        if (plank.mass > 0) plank.localCom = moment * (1 / plank.mass);
        // The extent is the greatest distance from any hole of the plank to any point of it, so a
        // plank hanging from any of its holes stays within that distance of the pivot. Reach
        // relies on this.
        for (const Piece& piece : plank.localSolid.pieces) {
            for (V2 p : piece.points) {
                for (V2 h : plank.localHoles)
                    plank.extent = std::max(plank.extent, Length(p - h) + piece.radius);
            }
        }
        // The authored pose goes in first and so gets index 0. InitialState starts every plank at
        // 0, and TargetLegalWith reads any other index as a plank that has swung.
        model->planks.push_back(std::move(plank));
        Plank& added = model->planks.back();
        model->AddPose(added, model->MakePose(added, data.rotation.z * std::numbers::pi / 180,
                                              {data.position.x, data.position.y}));
    }
    return model;
}

// Places the local shape and holes on the board. The caches start unknown with one entry per base
// hole; `attached` is left for AddPose to fill.
StageModel::Pose StageModel::MakePose(const Plank& plank, double angle, V2 position) const {
    Pose pose;
    pose.angle = angle;
    pose.position = position;
    pose.solid = Transform(plank.localSolid, angle, position);
    for (V2 h : plank.localHoles) pose.holes.push_back(position + Rotate(h, angle));
    pose.cover.assign(holes.size(), COVER_UNKNOWN);
    pose.over.assign(holes.size(), COVER_UNKNOWN);
    return pose;
}

// Returns the index of an equal pose already stored, dropping the new one, or stores this one.
// Reusing indices lets boards reached by different moves compare as equal. Returns -1 when the
// plank has no index left, which Settle turns into a refused move.
int StageModel::AddPose(Plank& plank, Pose pose) {
    const std::uint64_t key = PoseKey(pose.spinning, pose.position, pose.angle);
    if (auto it = plank.poseIndex.find(key); it != plank.poseIndex.end()) return it->second;
    // The screw in a base hole holds the first hole of each plank that lines up with it.
    pose.attached.clear();
    for (std::size_t b = 0; b < holes.size(); ++b) {
        for (std::size_t j = 0; j < pose.holes.size(); ++j) {
            if (Length(pose.holes[j] - holes[b]) <= settings.attachDistance) {
                pose.attached.push_back({static_cast<int>(b), static_cast<int>(j)});
                break;
            }
        }
    }
    // Indices must stay below GONE, the value that marks a plank off the board. Testing this after
    // the lookup lets a full list still return the poses it has.
    if (plank.poses.size() >= GONE) return -1;
    plank.poses.push_back(std::move(pose));
    const int index = static_cast<int>(plank.poses.size()) - 1;
    plank.poseIndex.emplace(key, index);
    return index;
}

// The cautious test of a plank against a base hole: COVER_CLEAR when the plank is out of reach,
// the index of its hole when exactly one is there and well lined up, otherwise COVER_BLOCKED. A
// pose never moves once stored, so the answer is kept for good. Over answers the same question by
// the tap's own measures; a target has to pass both.
int StageModel::Cover(int plankIndex, int poseIndex, int hole) {
    Pose& pose = planks[plankIndex].poses[poseIndex];
    std::int8_t& cached = pose.cover[hole];
    if (cached != COVER_UNKNOWN) return cached;
    const V2 q = holes[hole];
    const double reach = settings.PhysicsRadius() + settings.coverMargin;
    // The box can be no farther away than the shape inside it, so a distant box settles the matter
    // without the exact distance.
    if (pose.solid.bounds.DistanceTo(q) > reach || Distance(pose.solid, q) > reach) {
        cached = COVER_CLEAR;
        return cached;
    }
    // The solid of a spinning plank is the whole disc it may turn through, so a hole under it may
    // be covered at any moment.
    if (pose.spinning) {
        cached = COVER_BLOCKED;
        return cached;
    }
    // The tap gathers every plank hole whose collider touches the hole's test circle; exactly one per
    // plank may be there, and it must line up.
    const double holeReach = settings.plankHoleRadius + reach;
    int found = -1;
    int count = 0;
    for (std::size_t j = 0; j < pose.holes.size(); ++j) {
        if (Length(pose.holes[j] - q) <= holeReach) {
            ++count;
            found = static_cast<int>(j);
        }
    }
    // Two plank holes in reach block the target even when one of them lines up exactly.
    if (count == 1 && Length(pose.holes[found] - q) <= settings.safeAlignDistance) {
        cached = static_cast<std::int8_t>(found);
    } else {
        cached = COVER_BLOCKED;
    }
    return cached;
}

// Tells what a tap on the hole would find of this plank: the index of its one hole there,
// OVER_MANY_HOLES, OVER_NO_HOLE when solid plank covers the spot, or COVER_CLEAR. A plank hole in
// touch counts even when the solid itself is not. `slack` widens the test circle, or narrows it
// when negative; results with slack are not cached.
int StageModel::OverWith(const Pose& pose, int hole, double slack) const {
    const V2 q = holes[hole];
    const double radius = settings.PhysicsRadius() + slack;
    bool over = false;
    if (pose.solid.bounds.DistanceTo(q) < radius + POLYGON_SKIN) {
        for (const Piece& piece : pose.solid.pieces) {
            // Three points or more mean a polygon, which gets the skin; a circle has a single
            // point. The box test above adds the skin for both, so it never drops a polygon too
            // early.
            const double skin = piece.points.size() >= 3 ? POLYGON_SKIN : 0;
            if (Distance(piece, q) < radius + skin) {
                over = true;
                break;
            }
        }
    }
    // Its angle is unknown: it may lie over the hole or not, so the game's answer cannot be told.
    if (pose.spinning) return over ? OVER_NO_HOLE : COVER_CLEAR;
    int found = -1, count = 0;
    for (std::size_t j = 0; j < pose.holes.size(); ++j) {
        if (Length(pose.holes[j] - q) < settings.plankHoleRadius + radius) {
            if (count++ == 0) found = static_cast<int>(j);
        }
    }
    if (count == 0) return over ? OVER_NO_HOLE : COVER_CLEAR;
    return count == 1 ? found : OVER_MANY_HOLES;
}

// Caches the answer for a slack of 0 only, the case that every ordinary legality test asks for.
int StageModel::Over(int plankIndex, int poseIndex, int hole) {
    Pose& pose = planks[plankIndex].poses[poseIndex];
    std::int8_t& cached = pose.over[hole];
    if (cached == COVER_UNKNOWN) cached = static_cast<std::int8_t>(OverWith(pose, hole, 0));
    return cached;
}

// Gathers the planks over the hole and lets MoveRuleAllows decide. Positive slack makes the test
// stricter, since swung planks are found from farther off and the alignment distance shrinks;
// negative slack does the opposite.
bool StageModel::TargetLegalWith(const State& state, int hole, double slack) {
    if (IsOccupied(state, hole)) return false;
    // Nearest first, as a tap stacks them: planks of higher layers lie in front.
    thread_local std::vector<std::pair<int, PlankOverHole>> over;
    over.clear();
    bool moved = false;
    for (int k = 0; k < PlankCount(); ++k) {
        if (state.poses[k] == GONE) continue;
        // Only a plank that has swung rests where the physics leaves it; an authored pose is exact.
        const bool swung = state.poses[k] != 0;
        const int o = slack != 0 && swung ? OverWith(planks[k].poses[state.poses[k]], hole, slack)
                                          : Over(k, state.poses[k], hole);
        if (o == COVER_CLEAR) continue;
        moved = moved || swung;
        PlankOverHole entry;
        // Any number of holes above one is passed on as 2. A hole position is filled in just for
        // the case of a single hole.
        entry.holesThere = o >= 0 ? 1 : o == OVER_MANY_HOLES ? 2 : 0;
        if (o >= 0) {
            const V2 h = planks[k].poses[state.poses[k]].holes[o];
            entry.hole = {static_cast<float>(h.x), static_cast<float>(h.y)};
        }
        over.push_back({planks[k].layer, entry});
    }
    // Higher layers come first; planks of the same layer keep their stage order because the sort
    // is stable.
    std::stable_sort(over.begin(), over.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    thread_local std::vector<PlankOverHole> planksOver;
    planksOver.clear();
    for (const auto& [layer, entry] : over) planksOver.push_back(entry);
    const V2 q = holes[hole];
    // The slack tightens the alignment just when a swung plank is over this hole. With authored
    // poses alone the full distance applies.
    const float alignment = ALIGNMENT_DISTANCE - static_cast<float>(moved ? slack : 0);
    return MoveRuleAllows({static_cast<float>(q.x), static_cast<float>(q.y)}, planksOver, alignment);
}

bool StageModel::TargetLegal(const State& state, int hole) {
    return TargetLegalWith(state, hole, 0);
}

// Asks twice, with the rest positions off by the slack in either direction. When the answers
// differ, the outcome hangs on exactly where a swung plank came to rest, and there is no certain
// answer. An occupied hole gives a certain false.
std::optional<bool> StageModel::TargetLegalIfCertain(const State& state, int hole) {
    const bool strict = TargetLegalWith(state, hole, settings.restSlack);
    const bool lenient = TargetLegalWith(state, hole, -settings.restSlack);
    if (strict != lenient) return std::nullopt;
    return TargetLegal(state, hole);
}

// The (base hole, plank hole) pairs that hold the plank now: the pose's `attached` lists every
// base hole it lines up with, and the occupancy bits pick those with a screw.
std::vector<std::pair<int, int>> StageModel::Pins(int plank, int pose,
                                                  const std::vector<std::uint64_t>& occupied) const {
    std::vector<std::pair<int, int>> pins;
    for (auto [b, j] : planks[plank].poses[pose].attached) {
        if (occupied[b / 64] >> (b % 64) & 1) pins.push_back({b, j});
    }
    return pins;
}

// The path of a plank dropping straight down, as one shape stretched by fallDepth. It depends on
// the pose alone, so it is built once and found again by its index in `sweeps`; an index stays
// good as that list grows.
int StageModel::FallSweep(int plankIndex, int poseIndex) {
    Pose& pose = planks[plankIndex].poses[poseIndex];
    if (pose.fallSweep < 0) {
        Sweep sweep;
        sweep.samples.push_back(ExtrudeDown(pose.solid, settings.fallDepth));
        sweep.bounds = sweep.samples.front().bounds;
        sweep.hitsScrew.assign(holes.size(), -1);
        sweeps.push_back(std::move(sweep));
        pose.fallSweep = static_cast<int>(sweeps.size()) - 1;
    }
    return pose.fallSweep;
}

// Works out how a plank moves when the screw in its hole `hole` is the last one holding it.
// Returns the pose it ends in and the sweep of everything it may pass; a sweep of -1 means it does
// not move, a pose of -1 that no index was left.
std::pair<int, int> StageModel::Swing(int plankIndex, int poseIndex, int hole, bool pushed) {
    Plank& plank = planks[plankIndex];
    // Bit 0 holds the push, the bits up to 15 the plank hole (at most 119) and the rest the pose,
    // so the parts cannot overlap.
    const std::uint64_t key = (static_cast<std::uint64_t>(poseIndex) << 16) |
                              (static_cast<std::uint64_t>(hole) << 1) | (pushed ? 1 : 0);
    if (auto it = plank.swingCache.find(key); it != plank.swingCache.end()) return it->second;

    // A copy, because AddPose below may add to the list this pose comes from.
    const Pose from = plank.poses[poseIndex];
    const V2 pivot = from.holes[hole];
    const V2 lever = plank.localCom - plank.localHoles[hole];
    const double lean = Length(lever);
    // The farthest point of the plank from the pivot: the radius of the disc it covers in a full
    // turn.
    double reach = 0;
    for (const Piece& piece : plank.localSolid.pieces) {
        for (V2 p : piece.points) reach = std::max(reach, Length(p - plank.localHoles[hole]) + piece.radius);
    }
    // A full turn needs no samples, since the disc around the pivot contains every angle.
    auto discSweep = [&](double radius) {
        Sweep sweep;
        Solid disc;
        disc.pieces.push_back({{pivot}, radius});
        disc.UpdateBounds();
        sweep.bounds = disc.bounds;
        sweep.samples.push_back(std::move(disc));
        sweep.hitsScrew.assign(holes.size(), -1);
        sweeps.push_back(std::move(sweep));
        return static_cast<int>(sweeps.size()) - 1;
    };

    std::pair<int, int> result{-1, -1};
    // With the centre of mass this close to the pivot, gravity picks no resting angle.
    if (lean < settings.balancedDistance) {
        if (!pushed) {
            // Held at its centre of mass and never pushed: it stays as it is.
            result = {poseIndex, -1};
        } else {
            // The end angle is unknown, so the pose stands for all of them: a disc as its solid
            // and the pivot as its one usable hole. The others keep their numbers but lie far
            // away, so no screw can attach to them.
            Pose spinning;
            spinning.spinning = true;
            spinning.position = pivot;
            spinning.solid.pieces.push_back({{pivot}, reach});
            spinning.solid.UpdateBounds();
            for (std::size_t j = 0; j < plank.localHoles.size(); ++j) {
                spinning.holes.push_back(static_cast<int>(j) == hole ? pivot : V2{FAR_AWAY, FAR_AWAY});
            }
            spinning.cover.assign(holes.size(), COVER_UNKNOWN);
            spinning.over.assign(holes.size(), COVER_UNKNOWN);
            result = {AddPose(plank, std::move(spinning)), discSweep(reach)};
        }
    } else {
        // The angle that turns the lever from pivot to centre of mass straight down. A lever along
        // +x needs -90 degrees; one that already points down needs 0.
        const double hanging = -std::numbers::pi / 2 - std::atan2(lever.y, lever.x);
        // Keeps the pivot hole where it is while the plank turns around it.
        const V2 position = pivot - Rotate(plank.localHoles[hole], hanging);
        const int to = AddPose(plank, MakePose(plank, hanging, position));
        // Energy bookkeeping of a pendulum without damping: the height it starts at plus the push (one
        // physics step of torque, given at the start) decide how far it swings either way.
        const V2 com = plank.localCom;
        // Moves the inertia from the plank's origin to its centre of mass, then out to the pivot,
        // by the parallel axis theorem. The pivot is what the plank turns about, so the push must
        // be weighed against this value.
        const double inertia =
            plank.inertiaAtOrigin - plank.mass * (com.x * com.x + com.y * com.y) + plank.mass * lean * lean;
        const double impulse = pushed ? settings.pushTorque * settings.physicsStep : 0;
        // Torque times time is angular momentum L, and its energy is L^2 / (2 x inertia).
        const double pushEnergy = inertia > 0 ? impulse * impulse / (2 * inertia) : 0;
        const double start = std::abs(WrapAngle(from.angle - hanging));
        // The height the energy can reach above the lowest point, in units of `lean`. From 90
        // degrees without a push it is 1, and acos(1 - 1) gives 90 degrees to either side. At 2
        // the centre of mass reaches the top, so the plank may go right round; acos has no answer
        // beyond that, hence the test before it.
        const double rise = (1 - std::cos(start)) + pushEnergy / (plank.mass * settings.gravity * lean);
        const double margin = settings.swingMarginDegrees * std::numbers::pi / 180;
        const double swing = rise >= 2 ? 2 * std::numbers::pi : std::acos(1 - rise) + margin;
        // A plank that was spinning has no known starting angle, so its arc cannot be bounded and
        // the full disc is used.
        if (from.spinning || swing >= std::numbers::pi) {
            result = {to, discSweep(reach)};
        } else {
            // Sample the arc finely enough that no point moves more than 0.1 between samples, and grow
            // each sample by half of that.
            const double step = 0.1 / std::max(reach, 0.1);
            // One sample more than there are steps, so both ends of the arc are included. With a
            // reach of 2 and a swing of 1 radian, the step is 0.05 and the arc 2 radians long: 40
            // steps, 41 samples. The division by count - 1 below needs a swing above zero.
            const int count = static_cast<int>(std::ceil(2 * swing / step)) + 1;
            Sweep sweep;
            for (int i = 0; i < count; ++i) {
                const double angle = hanging - swing + 2 * swing * i / (count - 1);
                Solid sample =
                    Transform(plank.localSolid, angle, pivot - Rotate(plank.localHoles[hole], angle));
                for (Piece& piece : sample.pieces) piece.radius += 0.05 + 1e-3;
                sample.UpdateBounds();
                if (i == 0) sweep.bounds = sample.bounds;
                sweep.bounds.minX = std::min(sweep.bounds.minX, sample.bounds.minX);
                sweep.bounds.minY = std::min(sweep.bounds.minY, sample.bounds.minY);
                sweep.bounds.maxX = std::max(sweep.bounds.maxX, sample.bounds.maxX);
                sweep.bounds.maxY = std::max(sweep.bounds.maxY, sample.bounds.maxY);
                sweep.samples.push_back(std::move(sample));
            }
            sweep.hitsScrew.assign(holes.size(), -1);
            sweeps.push_back(std::move(sweep));
            result = {to, static_cast<int>(sweeps.size()) - 1};
        }
    }
    // Results without a pose index are cached as well, so the same swing is not worked out again.
    plank.swingCache.emplace(key, result);
    return result;
}

// Tells whether a screw in this hole would touch the sweep. It does not look at whether a screw is
// there, which lets one cached answer serve every state; callers check the occupancy themselves.
// The cache holds -1 until asked, then 0 or 1.
bool StageModel::SweepHitsScrew(int sweepIndex, int hole) {
    Sweep& sweep = sweeps[sweepIndex];
    std::int8_t& cached = sweep.hitsScrew[hole];
    if (cached >= 0) return cached == 1;
    const V2 q = holes[hole];
    const double reach = settings.screwRadius + settings.clearance;
    bool hit = false;
    if (sweep.bounds.DistanceTo(q) <= reach) {
        for (const Solid& sample : sweep.samples) {
            if (sample.bounds.DistanceTo(q) <= reach && Distance(sample, q) < reach) {
                hit = true;
                break;
            }
        }
    }
    cached = hit ? 1 : 0;
    return hit;
}

// Tests the sweep against another plank at rest in the given pose, counting anything nearer than
// the clearance as a hit. The key leaves 8 bits for the pose, enough because states store pose
// indices in one byte.
bool StageModel::SweepHitsPlank(int sweepIndex, int plankIndex, int poseIndex) {
    Sweep& sweep = sweeps[sweepIndex];
    const std::uint64_t key =
        (static_cast<std::uint64_t>(plankIndex) << 8) | static_cast<std::uint64_t>(poseIndex);
    if (auto it = sweep.hitsPlank.find(key); it != sweep.hitsPlank.end()) return it->second;
    const Solid& other = planks[plankIndex].poses[poseIndex].solid;
    bool hit = false;
    if (sweep.bounds.Overlaps(other.bounds, settings.clearance)) {
        for (const Solid& sample : sweep.samples) {
            if (sample.bounds.Overlaps(other.bounds, settings.clearance) &&
                Distance(sample, other) < settings.clearance) {
                hit = true;
                break;
            }
        }
    }
    sweep.hitsPlank.emplace(key, hit);
    return hit;
}

// Checks one moving plank against the board as it will be after the move. Screws stop planks of
// every layer, while planks get in each other's way just within a layer. A falling plank passes -1
// as its pivot, so no screw is left out for it.
bool StageModel::SweepIsClear(int sweepIndex, int plank, int pivotHole, const State& after,
                              std::span<const int> movers, std::span<const int> moverSweeps,
                              std::string* why) {
    for (int b = 0; b < HoleCount(); ++b) {
        // `after` already has the moved screw in its new hole, so that screw counts as an obstacle
        // too.
        if (b == pivotHole || !IsOccupied(after, b)) continue;
        if (SweepHitsScrew(sweepIndex, b)) {
            if (why) *why = fmt::format("plank {} could catch on the screw in hole {}", plank, b);
            return false;
        }
    }
    for (int m = 0; m < PlankCount(); ++m) {
        if (m == plank || planks[m].layer != planks[plank].layer) continue;
        // This comes before the GONE test because a falling plank is already GONE in `after`, yet
        // still passes through its sweep.
        const auto mover = std::find(movers.begin(), movers.end(), m);
        if (mover != movers.end()) {
            const Sweep& other = sweeps[moverSweeps[mover - movers.begin()]];
            // Which of two moving planks is where at what time is not known, so overlapping boxes
            // are enough to refuse.
            if (sweeps[sweepIndex].bounds.Overlaps(other.bounds, settings.clearance)) {
                if (why)
                    *why = fmt::format("planks {} and {} could hit each other as they come free", plank, m);
                return false;
            }
            continue;
        }
        if (after.poses[m] == GONE) continue;
        if (SweepHitsPlank(sweepIndex, m, after.poses[m])) {
            if (why) *why = fmt::format("plank {} could land on plank {} of its layer", plank, m);
            return false;
        }
    }
    return true;
}

// Finds what happens to each touched plank by counting its screws before and after: none left and
// it falls, one left and it swings from that one. `after` comes in with the screws already changed
// and gets its poses here. Returns nothing when any movement is uncertain, with the cause in `why`
// if given.
std::optional<StageModel::State> StageModel::Settle(const State& before, State after, const Touched& touched,
                                                    bool pushed, std::string* why) {
    // Few planks move in one go; fixed arrays keep the search free of allocations here.
    constexpr int MAX_MOVERS = 64;
    std::array<int, MAX_MOVERS> movers{};
    std::array<int, MAX_MOVERS> moverSweeps{};
    std::array<int, MAX_MOVERS> moverPivots{};
    int moverCount = 0;
    for (int k = 0; k < PlankCount(); ++k) {
        if (!touched[k] || before.poses[k] == GONE) continue;
        const int pose = before.poses[k];
        int pinsBefore = 0;
        int pinsAfter = 0;
        std::pair<int, int> pivot{-1, -1};
        // A plank held through holes 3 and 5 that loses the screw in 5 counts 2 before and 1
        // after, with 3 as its pivot. The pivot is the last pair found, so it has a meaning just
        // when one screw is left.
        for (auto [b, j] : planks[k].poses[pose].attached) {
            pinsBefore += IsOccupied(before, b);
            if (IsOccupied(after, b)) {
                ++pinsAfter;
                pivot = {b, j};
            }
        }
        // Held by two or more screws it stays put; a plank that only gained a screw stays put as well.
        if (pinsAfter >= 2 || (pinsAfter == pinsBefore + 1 && pinsBefore >= 1)) continue;
        if (moverCount == MAX_MOVERS) {
            if (why) *why = "too many planks come free at once";
            return std::nullopt;
        }
        if (pinsAfter == 0) {
            // The fall starts from the pose before the move, as the plank had no time to swing.
            after.poses[k] = GONE;
            movers[moverCount] = k;
            moverSweeps[moverCount] = FallSweep(k, pose);
            moverPivots[moverCount++] = -1;
            continue;
        }
        const auto [to, sweep] = Swing(k, pose, pivot.second, pushed);
        if (to < 0) {
            if (why) *why = fmt::format("plank {} has too many ways to hang", k);
            return std::nullopt;
        }
        after.poses[k] = static_cast<std::uint8_t>(to);
        // A plank that does not move is not listed as a mover, so the others are tested against it
        // as a plank at rest.
        if (sweep >= 0) {
            movers[moverCount] = k;
            moverSweeps[moverCount] = sweep;
            moverPivots[moverCount++] = pivot.first;
        }
    }
    const std::span<const int> moving(movers.data(), moverCount);
    const std::span<const int> movingSweeps(moverSweeps.data(), moverCount);
    // A second pass, because each path must be tested against the final poses and the paths of all
    // movers, which are complete just now.
    for (int i = 0; i < moverCount; ++i) {
        if (!SweepIsClear(moverSweeps[i], movers[i], moverPivots[i], after, moving, movingSweeps, why)) {
            return std::nullopt;
        }
    }
    // Set on success alone: after a refused move it still holds the sweeps of the last board that
    // settled.
    lastSweeps.assign(moverSweeps.begin(), moverSweeps.begin() + moverCount);
    return after;
}

// Places the screws, rejects boards that overlap as authored, then settles from a board without
// screws. Planks that no screw holds fall away in that step, so they are GONE in the state
// returned.
std::optional<StageModel::State> StageModel::InitialState(std::string& why) {
    State empty;
    empty.occupied.assign((holes.size() + 63) / 64, 0);
    empty.poses.assign(planks.size(), 0);
    State start = empty;
    // A screw starts at each marked hole and takes the first base hole within reach of it.
    for (int b = 0; b < HoleCount(); ++b) {
        if (!screwAt[b]) continue;
        int taken = -1;
        // The marked hole itself is within reach, so one is always found, though an earlier hole
        // close by wins. Two marked holes that near each other end up with the same hole, which
        // the next test refuses.
        for (int c = 0; c < HoleCount() && taken < 0; ++c) {
            if (Length(holes[c] - holes[b]) <= settings.attachDistance) taken = c;
        }
        if (IsOccupied(start, taken)) {
            why = fmt::format("hole {} gets two screws", taken);
            return std::nullopt;
        }
        start.occupied[taken / 64] |= 1ULL << (taken % 64);
    }
    for (int k = 0; k < PlankCount(); ++k) {
        const Pose& pose = planks[k].poses[0];
        const auto pins = Pins(k, 0, start.occupied);
        // A screw may stand within a plank's outline just when it holds that plank through one of
        // its holes. This applies to planks of every layer.
        for (int b = 0; b < HoleCount(); ++b) {
            if (!IsOccupied(start, b)) continue;
            const bool holds =
                std::any_of(pins.begin(), pins.end(), [b](auto pin) { return pin.first == b; });
            if (!holds && Distance(pose.solid, holes[b]) < settings.screwRadius) {
                why = fmt::format("the screw in hole {} sits inside plank {}", b, k);
                return std::nullopt;
            }
        }
        for (int m = k + 1; m < PlankCount(); ++m) {
            if (planks[m].layer == planks[k].layer && Distance(pose.solid, planks[m].poses[0].solid) <= 0) {
                why = fmt::format("planks {} and {} of layer {} overlap", k, m, planks[k].layer);
                return std::nullopt;
            }
        }
    }
    std::string reason;
    // No plank was held on the empty board, so each has to be looked at, even those that several
    // screws will keep in place.
    Touched all;
    all.fill(true);
    // Without a push, a plank balanced on one screw keeps its authored angle instead of spinning.
    auto settled = Settle(empty, start, all, false, &reason);
    if (!settled) {
        why = "the starting board does not settle cleanly: " + reason;
        return std::nullopt;
    }
    return settled;
}

// Plays one move, or returns nothing and gives the cause in `why`. The target is judged on the
// board before the screw leaves, and has to pass both the game's rule (TargetLegal) and the wider
// margins of Cover.
std::optional<StageModel::State> StageModel::Apply(const State& state, Move move, std::string* why) {
    if (move.from < 0 || move.from >= HoleCount() || move.to < 0 || move.to >= HoleCount()) {
        if (why) *why = "no such hole";
        return std::nullopt;
    }
    if (!IsOccupied(state, move.from) || IsOccupied(state, move.to)) {
        if (why) *why = "a move goes from a screw to a free hole";
        return std::nullopt;
    }
    if (!TargetLegal(state, move.to)) {
        if (why) *why = fmt::format("a plank covers hole {} without a hole lined up there", move.to);
        return std::nullopt;
    }
    Touched touched{};
    for (int k = 0; k < PlankCount(); ++k) {
        if (state.poses[k] == GONE) continue;
        const int cover = Cover(k, state.poses[k], move.to);
        if (cover == COVER_BLOCKED) {
            if (why) *why = fmt::format("plank {} covers hole {} without a hole lined up there", k, move.to);
            return std::nullopt;
        }
        const auto& attached = planks[k].poses[state.poses[k]].attached;
        // Both ends matter: the hole left may let a plank go, and the hole taken may hold one.
        // Planks that line up with neither keep their pose.
        touched[k] = std::any_of(attached.begin(), attached.end(),
                                 [&](auto pin) { return pin.first == move.from || pin.first == move.to; });
    }
    State after = state;
    // The two holes differ, since one was tested as occupied and the other as free, so clearing
    // and setting cannot undo each other.
    after.occupied[move.from / 64] &= ~(1ULL << (move.from % 64));
    after.occupied[move.to / 64] |= 1ULL << (move.to % 64);
    return Settle(state, std::move(after), touched, true, why);
}

// Lists every certain move that passes the filter, with the board it leads to, by source hole and
// then by target. Targets are chosen once, since whether a hole is open does not depend on which
// screw is moved.
std::vector<std::pair<Move, StageModel::State>> StageModel::Successors(const State& state,
                                                                       MoveFilter filter) {
    std::vector<std::pair<int, bool>> targets;  // (hole, lined up with a plank)
    bool outOfPlayTaken = false;
    for (int t = 0; t < HoleCount(); ++t) {
        if (IsOccupied(state, t)) continue;
        bool open = true;
        bool pins = false;
        for (int k = 0; k < PlankCount() && open; ++k) {
            if (state.poses[k] == GONE) continue;
            const int cover = Cover(k, state.poses[k], t);
            open = cover != COVER_BLOCKED;
            pins = pins || cover >= 0;
        }
        if (!open || !TargetLegal(state, t)) continue;
        // A screw that pins nothing here would stand in the way of a plank's fall; a hole lined up
        // with a plank is kept even inside a drop.
        if (filter.clearOfDrops && !pins && InDrop(state, t)) continue;
        // Key counts screws outside every plank's reach without telling their holes apart, so the
        // first such target stands for all of them.
        if (filter.oneOutOfPlay && OutOfPlay(state, t)) {
            if (outOfPlayTaken) continue;
            outOfPlayTaken = true;
        }
        targets.push_back({t, pins});
    }
    std::vector<std::pair<Move, State>> result;
    for (int s = 0; s < HoleCount(); ++s) {
        if (!IsOccupied(state, s) || (filter.pinningOnly && TopPinnedLayer(state, s) < 0)) continue;
        // A move into a hole no plank lines up with frees the same planks as lifting the screw, with one
        // more screw in their way: when the lift is not safe, neither is any such move.
        const bool liftable = CanLift(state, s);
        for (auto [t, pins] : targets) {
            if (!liftable && !pins) continue;
            if (auto next = Apply(state, {s, t})) result.push_back({{s, t}, std::move(*next)});
        }
    }
    return result;
}

// True as well for a stage without planks.
bool StageModel::IsCleared(const State& state) const {
    return std::all_of(state.poses.begin(), state.poses.end(), [](std::uint8_t p) { return p == GONE; });
}

StageModel::PlankPlace StageModel::PlaceOf(const State& state, int plank) const {
    PlankPlace place;
    if (state.poses[plank] == GONE) {
        place.gone = true;
        return place;
    }
    const Pose& pose = planks[plank].poses[state.poses[plank]];
    place.spinning = pose.spinning;
    place.x = pose.position.x;
    place.y = pose.position.y;
    place.degrees = pose.angle * 180 / std::numbers::pi;
    return place;
}

bool StageModel::HasSpinningPlank(const State& state) const {
    for (int k = 0; k < PlankCount(); ++k)
        if (state.poses[k] != GONE && planks[k].poses[state.poses[k]].spinning) return true;
    return false;
}

// 64 holes to a word: hole 70 is bit 6 of word 1. A negative hole counts as free; the upper end is
// not checked.
bool StageModel::IsOccupied(const State& state, int hole) const {
    return hole >= 0 && (state.occupied[hole / 64] >> (hole % 64) & 1);
}

// Returns -1 when no plank on the board lines up with the hole. Occupancy is not tested, so the
// caller has to know that a screw is there.
int StageModel::TopPinnedLayer(const State& state, int hole) {
    int top = -1;
    for (int k = 0; k < PlankCount(); ++k) {
        if (state.poses[k] == GONE) continue;
        for (auto [b, j] : planks[k].poses[state.poses[k]].attached) {
            if (b == hole) top = std::max(top, planks[k].layer);
        }
    }
    return top;
}

// Counts bits, so a screw that holds several planks counts once.
int StageModel::PinningScrews(const State& state) {
    int pins = 0;
    for (std::uint64_t word : WithoutLooseScrews(state).occupied) pins += std::popcount(word);
    return pins;
}

// The fewest screws holding any plank that lines up with this hole; 1 means such a plank hangs
// from a single screw. With a screw in the hole every such plank has at least one, so 0 is free to
// mean that none was found.
int StageModel::FewestPins(const State& state, int hole) {
    int fewest = 0;
    for (int k = 0; k < PlankCount(); ++k) {
        if (state.poses[k] == GONE) continue;
        const auto& attached = planks[k].poses[state.poses[k]].attached;
        if (std::none_of(attached.begin(), attached.end(), [&](auto pin) { return pin.first == hole; }))
            continue;
        const int pins = static_cast<int>(Pins(k, state.poses[k], state.occupied).size());
        fewest = fewest == 0 ? pins : std::min(fewest, pins);
    }
    return fewest;
}

// Looks at each plank's fall from where it is now, not after a swing. Spinning planks are left
// out.
bool StageModel::InDrop(const State& state, int hole) {
    for (int k = 0; k < PlankCount(); ++k) {
        if (state.poses[k] == GONE || planks[k].poses[state.poses[k]].spinning) continue;
        if (SweepHitsScrew(FallSweep(k, state.poses[k]), hole)) return true;
    }
    return false;
}

// Counts the planks a screw here could obstruct, each once: in the fall from the present pose or,
// for a plank on two screws or more, in the swing from any one of them and the fall after that.
int StageModel::InWayOf(const State& state, int hole) {
    int planksInWay = 0;
    for (int k = 0; k < PlankCount(); ++k) {
        if (state.poses[k] == GONE) continue;
        const int pose = state.poses[k];
        if (planks[k].poses[pose].spinning) continue;
        bool hit = SweepHitsScrew(FallSweep(k, pose), hole);
        const auto pins = Pins(k, pose, state.occupied);
        for (std::size_t p = 0; p < pins.size() && pins.size() >= 2 && !hit; ++p) {
            const auto [b, j] = pins[p];
            // If the plank hung from this very screw, the screw would be its pivot and not an
            // obstacle.
            if (b == hole) continue;
            const auto [to, sweep] = Swing(k, pose, j, true);
            hit = (sweep >= 0 && SweepHitsScrew(sweep, hole)) ||
                  (to >= 0 && !planks[k].poses[to].spinning && SweepHitsScrew(FallSweep(k, to), hole));
        }
        planksInWay += hit;
    }
    return planksInWay;
}

bool StageModel::LinedUpWithPlank(const State& state, int hole) {
    for (int k = 0; k < PlankCount(); ++k) {
        if (state.poses[k] != GONE && Cover(k, state.poses[k], hole) >= 0) return true;
    }
    return false;
}

bool StageModel::CanLift(const State& state, int hole) {
    return Lift(state, hole).has_value();
}

// Takes a screw off the board without putting it anywhere and settles the rest. Successors uses
// this as a quick test before trying the targets that pin no plank.
std::optional<StageModel::State> StageModel::Lift(const State& state, int hole) {
    if (!IsOccupied(state, hole)) return std::nullopt;
    Touched touched{};
    for (int k = 0; k < PlankCount(); ++k) {
        if (state.poses[k] == GONE) continue;
        const auto& attached = planks[k].poses[state.poses[k]].attached;
        touched[k] =
            std::any_of(attached.begin(), attached.end(), [&](auto pin) { return pin.first == hole; });
    }
    State after = state;
    after.occupied[hole / 64] &= ~(1ULL << (hole % 64));
    return Settle(state, std::move(after), touched, true, nullptr);
}

// The SweepHitsScrew answers of one sweep as bits, so that callers can combine whole boards word
// by word. An empty list means not built yet.
const std::vector<std::uint64_t>& StageModel::SweepHits(int sweepIndex) {
    if (sweeps[sweepIndex].hitBits.empty()) {
        std::vector<std::uint64_t> bits((holes.size() + 63) / 64, 0);
        for (int b = 0; b < HoleCount(); ++b) {
            if (SweepHitsScrew(sweepIndex, b)) bits[b / 64] |= 1ULL << (b % 64);
        }
        sweeps[sweepIndex].hitBits = std::move(bits);
    }
    return sweeps[sweepIndex].hitBits;
}

// Marks the holes that planks are certain to pass on their way off, whichever order the screws go
// in. A plank on one screw falls from where it is, so its drop counts in full.
std::vector<std::uint64_t> StageModel::PassedWhenLifted(const State& state) {
    const std::size_t words = (holes.size() + 63) / 64;
    std::vector<std::uint64_t> passed(words, 0);
    for (int k = 0; k < PlankCount(); ++k) {
        if (state.poses[k] == GONE) continue;
        const int pose = state.poses[k];
        if (planks[k].poses[pose].spinning) continue;
        const auto pins = Pins(k, pose, state.occupied);
        if (pins.size() == 1) {
            const auto& fall = SweepHits(FallSweep(k, pose));
            for (std::size_t w = 0; w < words; ++w) passed[w] |= fall[w];
            continue;
        }
        // While two screws or more hold it, it stays put: it swings only from the last one.
        std::vector<std::uint64_t> every(words, ~0ULL);
        for (auto [b, j] : pins) {
            const auto [to, sweep] = Swing(k, pose, j, true);
            // A spinning plank, or one without a pose, has no known way down, so nothing is
            // certain and this plank adds no holes.
            if (to < 0 || planks[k].poses[to].spinning) {
                std::fill(every.begin(), every.end(), 0);
                break;
            }
            // A copy, because the holes of the swing are added to it.
            std::vector<std::uint64_t> way = SweepHits(FallSweep(k, to));
            if (sweep >= 0) {
                const auto& swing = SweepHits(sweep);
                for (std::size_t w = 0; w < words; ++w) way[w] |= swing[w];
            }
            // Any of the screws may be the last, so a hole counts just when every choice passes
            // it: ways through {2, 3} and {3, 5} leave 3.
            for (std::size_t w = 0; w < words; ++w) every[w] &= way[w];
        }
        for (std::size_t w = 0; w < words; ++w) passed[w] |= every[w];
    }
    return passed;
}

// Rebuilds the occupancy from the planks still there, keeping the screws that line up with at
// least one. Poses stay as they are, because a loose screw holds nothing.
StageModel::State StageModel::WithoutLooseScrews(const State& state) {
    State pinned = state;
    std::fill(pinned.occupied.begin(), pinned.occupied.end(), 0);
    for (int k = 0; k < PlankCount(); ++k) {
        if (state.poses[k] == GONE) continue;
        for (auto [b, j] : planks[k].poses[state.poses[k]].attached)
            pinned.occupied[b / 64] |= state.occupied[b / 64] & (1ULL << (b % 64));
    }
    return pinned;
}

// Combines the same two target tests as Apply, without asking whether the planks would then move
// cleanly.
bool StageModel::TargetOpen(const State& state, int hole) {
    if (!TargetLegal(state, hole)) return false;
    for (int k = 0; k < PlankCount(); ++k) {
        if (state.poses[k] != GONE && Cover(k, state.poses[k], hole) == COVER_BLOCKED) return false;
    }
    return true;
}

// Counts loose screws that stand in some plank's present drop, each once however many planks would
// meet it.
int StageModel::BlockingScrews(const State& state) {
    const State pinned = WithoutLooseScrews(state);
    int blocking = 0;
    for (int b = 0; b < HoleCount(); ++b) {
        if (IsOccupied(state, b) && !IsOccupied(pinned, b) && InDrop(state, b)) ++blocking;
    }
    return blocking;
}

int StageModel::TrappedScrews(const State& state) {
    const std::size_t words = state.occupied.size();
    const State pinned = WithoutLooseScrews(state);
    std::vector<std::uint64_t> trapped(words, 0);
    // Collects bits first and counts at the end, so a screw below two such planks adds one to the
    // bound and not two. Counting it twice would claim more moves than are needed.
    for (int k = 0; k < PlankCount(); ++k) {
        if (state.poses[k] == GONE) continue;
        const int pose = state.poses[k];
        const auto& attached = planks[k].poses[pose].attached;
        // No other hole could take a screw: it stays as it hangs until its one screw goes, then drops.
        if (attached.size() != 1 || !IsOccupied(state, attached.front().first)) continue;
        // Loose screws (the one it hangs from holds it) in the drop.
        const auto& drop = SweepHits(FallSweep(k, pose));
        for (std::size_t w = 0; w < words; ++w)
            trapped[w] |= drop[w] & state.occupied[w] & ~pinned.occupied[w];
    }
    int count = 0;
    for (std::uint64_t word : trapped) count += std::popcount(word);
    return count;
}

// A generous outline of the holes this plank can matter to from its pose, made of boxes instead of
// exact shapes. It is built at the first request; an empty list means not built.
const std::vector<std::uint64_t>& StageModel::Reach(int plankIndex, int poseIndex) {
    Plank& plank = planks[plankIndex];
    Pose& pose = plank.poses[poseIndex];
    if (!pose.reach.empty()) return pose.reach;
    pose.reach.assign((holes.size() + 63) / 64, 0);
    // Wide enough for a screw, or for the tap circle of a hole, to touch the plank.
    const double margin =
        std::max(settings.screwRadius + settings.clearance, settings.PhysicsRadius() + settings.coverMargin) +
        0.05;
    const Box& b = pose.solid.bounds;
    // There is no lower limit on y because a freed plank falls past everything beneath it.
    // Sideways it can get as far as its own box or, hanging from one of its holes, the extent to
    // either side of that hole.
    for (int h = 0; h < HoleCount(); ++h) {
        const V2 q = holes[h];
        // Falling from where it is, or hanging from any of its holes and falling from there.
        bool reached = q.x >= b.minX - margin && q.x <= b.maxX + margin && q.y <= b.maxY + margin;
        for (V2 pivot : pose.holes) {
            if (reached) break;
            reached =
                std::abs(q.x - pivot.x) <= plank.extent + margin && q.y <= pivot.y + plank.extent + margin;
        }
        if (reached) pose.reach[h / 64] |= 1ULL << (h % 64);
    }
    return pose.reach;
}

// True when no plank still on the board has the hole in its Reach, and so for every hole once the
// board is clear.
bool StageModel::OutOfPlay(const State& state, int hole) {
    for (int k = 0; k < PlankCount(); ++k) {
        if (state.poses[k] == GONE) continue;
        if (Reach(k, state.poses[k])[hole / 64] >> (hole % 64) & 1) return false;
    }
    return true;
}

// Builds the key that tells boards apart in a search. Screws within some plank's reach keep their
// exact holes, while those out of reach are just counted, so boards that differ in where such
// screws are parked share a key. For 70 holes and 10 planks it has 2 words of screws, 1 count and
// 2 words of poses.
std::vector<std::uint64_t> StageModel::Key(const State& state) {
    std::vector<std::uint64_t> inPlay(state.occupied.size(), 0);
    for (int k = 0; k < PlankCount(); ++k) {
        if (state.poses[k] == GONE) continue;
        const auto& reach = Reach(k, state.poses[k]);
        for (std::size_t w = 0; w < inPlay.size(); ++w) inPlay[w] |= reach[w];
    }
    std::vector<std::uint64_t> key;
    key.reserve(state.occupied.size() + 1 + (state.poses.size() + 7) / 8);
    std::uint64_t parked = 0;
    for (std::size_t w = 0; w < inPlay.size(); ++w) {
        key.push_back(state.occupied[w] & inPlay[w]);
        // The number has to stay in the key, since a parked screw can still be moved back into
        // play.
        parked += static_cast<std::uint64_t>(std::popcount(state.occupied[w] & ~inPlay[w]));
    }
    key.push_back(parked);
    for (std::size_t k = 0; k < state.poses.size(); k += 8) {
        std::uint64_t word = 0;
        // Eight pose indices to a word, one byte each: plank 9 goes into the second byte of the
        // second word. GONE fits the byte like any other index, so missing planks are part of the
        // key.
        for (std::size_t i = k; i < std::min(k + 8, state.poses.size()); ++i)
            word |= static_cast<std::uint64_t>(state.poses[i]) << (8 * (i - k));
        key.push_back(word);
    }
    return key;
}

}  // namespace pinfall::solver
