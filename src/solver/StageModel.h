#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/data/PlankShapeData.h"
#include "game/data/StageData.h"
#include "solver/Geometry.h"

namespace pinfall::solver {

// The physical sizes and safety margins of the model, in board units and degrees. The defaults follow the
// game: base-hole colliders of radius 0.36 with the default visible factor 0.9, plank holes as large as
// base holes, screws of radius 0.34, holes that line up within 0.1.
struct SolverSettings {
    double holeColliderRadius = 0.36;
    double holeVisibleAmount = 0.9;
    double plankHoleRadius = 0.36;
    double screwRadius = 0.34;
    // A screw takes every plank hole this close to its base hole.
    double attachDistance = 0.1;
    // A move into a plank hole is trusted only when the hole is this close: a settled swinging plank may
    // sit a little off the ideal angle.
    double safeAlignDistance = 0.05;
    // A plank this much past the hole's test circle may still count as over it in the game.
    double coverMargin = 0.05;
    // Gap a moving plank must keep from screws and from planks of its own layer.
    double clearance = 0.05;
    // A plank left on one screw is pushed with this torque for one physics step, then swings freely: as
    // far to the other side as it started plus what the push adds (planks of density 1 under gravity
    // 9.81), and this margin on top.
    double pushTorque = 100;
    double physicsStep = 0.02;
    double gravity = 9.81;
    double swingMarginDegrees = 10;
    // How far from its predicted pose a plank that has swung may come to rest in the game (it stops a
    // fraction of a degree off hanging straight down).
    double restSlack = 0.03;
    // Each plank hole's trigger disc (plankHoleRadius) weighs in with its plank in the game's physics, at
    // this density relative to the plank's own: planks with holes off centre hang a little crooked.
    double holeDensityRatio = 1.0 / 0.6;
    // Centre of mass on the pivot: the plank spins and stops at any angle.
    double balancedDistance = 0.05;
    // How far a falling plank is followed down (the catcher is about 12 units below the board centre).
    double fallDepth = 30;
    // Search limit of the solver, in distinct states.
    int stateCap = 200000;

    double PhysicsRadius() const { return holeColliderRadius * holeVisibleAmount; }
};

// A screw move: from the screw's base hole to a free base hole, as indices into the stage's holePositions.
struct Move {
    int from = -1;
    int to = -1;

    friend bool operator==(const Move&, const Move&) = default;
};

// Which moves Successors offers.
struct MoveFilter {
    // Only the first of the targets no plank can ever reach any more: screws parked in any of them
    // leave the same game behind.
    bool oneOutOfPlay = false;
    // Only screws that hold a plank move.
    bool pinningOnly = false;
    // No target in the way of a plank's drop from where it now is.
    bool clearOfDrops = false;
};

// Discrete model of one stage. Screws sit in base holes; each plank is either gone, at its authored place,
// hanging still below one screw, or (when held at its centre of mass) spinning at an unknown angle. A
// move is kept only when its outcome is certain: the target hole takes the screw by the game's move rule
// with room to spare, and every plank it frees swings and falls without touching a screw or a plank of its
// own layer. Anything the real physics could decide either way counts as unsafe.
class StageModel {
public:
    struct State {
        std::vector<std::uint64_t> occupied;  // one bit per base hole
        std::vector<std::uint8_t> poses;      // per plank: pose index, or GONE
    };
    static constexpr std::uint8_t GONE = 0xFF;

    // Builds the model; on a stage it cannot model, returns nullptr and says why in `error`.
    static std::unique_ptr<StageModel> Build(const StageData& stage, const PlankShapeDatabase& shapes,
                                             const SolverSettings& settings, std::string& error);

    // The board once the first physics steps have run. Nothing when the authored board is not stable
    // (a screw inside a plank it does not hold, overlapping planks of one layer, a plank that would not
    // come free cleanly); `why` says what.
    std::optional<State> InitialState(std::string& why);

    // Every safe move from `state` the filter lets through, with the state it leads to, in screw-hole then
    // target-hole order.
    std::vector<std::pair<Move, State>> Successors(const State& state, MoveFilter filter = {});
    // The state after `move`, or nothing when the move is not allowed or not safe; `why` says which.
    std::optional<State> Apply(const State& state, Move move, std::string* why = nullptr);

    // The swings and falls of the planks that moved in the last successful Apply, and whether a screw
    // in `hole` would stand in the way of one of them.
    const std::vector<int>& LastSweeps() const { return lastSweeps; }
    bool SweepHitsScrew(int sweep, int hole);

    bool IsCleared(const State& state) const;
    // Where plank `plank` is in `state`: its centre and turn (degrees), or gone, or spinning.
    struct PlankPlace {
        bool gone = false;
        bool spinning = false;
        double x = 0, y = 0, degrees = 0;
    };
    PlankPlace PlaceOf(const State& state, int plank) const;
    // A plank held at its centre of mass spins to an angle the model does not know.
    bool HasSpinningPlank(const State& state) const;
    bool IsOccupied(const State& state, int hole) const;
    int HoleCount() const { return static_cast<int>(holes.size()); }
    int PlankCount() const { return static_cast<int>(planks.size()); }
    // Layer of the frontmost plank the screw in `hole` holds, or -1.
    int TopPinnedLayer(const State& state, int hole);
    // Screws that hold at least one plank: each must move at least once before the board is clear.
    int PinningScrews(const State& state);
    // Screws that hold nothing but stand below a plank, in the way of its drop: each must move again
    // before that plank can fall.
    int BlockingScrews(const State& state);
    // Screws that hold nothing but stand in the drop of a plank that hangs from one screw and has no
    // other hole lined up with a base hole: that plank can leave only by that drop, so each of these
    // screws must move before the board is clear (a lower bound to add to PinningScrews).
    int TrappedScrews(const State& state);
    // Fewest screws on any plank the screw in `hole` holds, or 0 when it holds none.
    int FewestPins(const State& state, int hole);
    // A screw in `hole` would stand in the way of a plank's drop from where it now is.
    bool InDrop(const State& state, int hole);
    // Planks a screw in `hole` would stand in the way of: of the drop from where it now is, or of the
    // swing and drop once it hangs from one of the screws that now hold it.
    int InWayOf(const State& state, int hole);
    double HoleY(int hole) const { return holes[hole].y; }
    // A screw moved into `hole` would hold a plank: one of them has a hole lined up there.
    bool LinedUpWithPlank(const State& state, int hole);
    // Taking the screw out of `hole` leaves every plank it frees to swing and fall safely. When it does not,
    // no move of that screw is safe but one into a hole lined up with a plank.
    bool CanLift(const State& state, int hole);
    // The board with the screw in `hole` taken off (not put anywhere) and the planks it frees settled, or
    // nothing when they could not swing and fall safely.
    std::optional<State> Lift(const State& state, int hole);
    // Base holes some plank still on the board passes on its way out, whichever order the screws that
    // hold it are taken off in (with no screw put into one of its holes): the swing to hang from its last
    // screw and the drop from there, for every screw that could be the last; the drop from where it
    // hangs when one screw holds it. Planks held at their centre of mass are left out.
    std::vector<std::uint64_t> PassedWhenLifted(const State& state);
    // The board with only the screws that hold a plank left on it.
    State WithoutLooseScrews(const State& state);
    // A free hole a screw may move into with room to spare: no plank covers it, even a little past the
    // hole's test circle, without a hole of its own closely lined up there.
    bool TargetOpen(const State& state, int hole);
    // A free hole the game takes a screw into: the move rule over the planks whose outlines or holes
    // meet the hole's test circle as the board's overlap queries see them (no margins).
    bool TargetLegal(const State& state, int hole);
    // The same, when the answer holds wherever within restSlack of its predicted pose a plank that has
    // swung comes to rest; nothing when it does not.
    std::optional<bool> TargetLegalIfCertain(const State& state, int hole);
    // Base holes no plank still on the board can cover, swing or fall onto, whatever happens next (as
    // far as planks hang from their own holes): a screw there is out of play for good.
    bool OutOfPlay(const State& state, int hole);
    // The state with the screws out of play counted rather than placed: states with equal keys play
    // the same from here on.
    std::vector<std::uint64_t> Key(const State& state);

private:
    struct Pose {
        bool spinning = false;
        double angle = 0;
        V2 position;
        Solid solid;
        std::vector<V2> holes;
        std::vector<std::pair<int, int>> attached;  // (base hole, plank hole) pairs that line up
        std::vector<std::int8_t> cover;             // per base hole: -2 unknown, -1 clear, -3 blocked, j hole
        std::vector<std::int8_t> over;              // per base hole, exactly: -2 unknown, -1 clear, -3
                                                    // more than one hole there, -4 none, j the one hole
        int fallSweep = -1;
        std::vector<std::uint64_t> reach;  // per base hole, one bit: within the plank's reach from here
    };
    struct Plank {
        int layer = 0;
        Solid localSolid;
        std::vector<V2> localHoles;
        V2 localCom;
        double mass = 0;             // area at density 1
        double inertiaAtOrigin = 0;  // about the plank's centre
        double extent = 0;           // farthest point of the outline from any of its holes
        std::vector<Pose> poses;
        std::unordered_map<std::uint64_t, int> poseIndex;
        std::unordered_map<std::uint64_t, std::pair<int, int>> swingCache;  // (pose, hole) -> (pose, sweep)
    };
    struct Sweep {
        std::vector<Solid> samples;
        Box bounds;
        std::vector<std::int8_t> hitsScrew;  // per base hole: -1 unknown, 0 no, 1 yes
        std::vector<std::uint64_t> hitBits;  // per base hole, one bit: hitsScrew, once asked for all
        std::unordered_map<std::uint64_t, bool> hitsPlank;
    };

    int AddPose(Plank& plank, Pose pose);
    const std::vector<std::uint64_t>& Reach(int plank, int pose);
    Pose MakePose(const Plank& plank, double angle, V2 position) const;
    int Cover(int plank, int pose, int hole);
    int Over(int plank, int pose, int hole);
    // Over with the test circle grown by `slack` (shrunk when negative), uncached.
    int OverWith(const Pose& pose, int hole, double slack) const;
    bool TargetLegalWith(const State& state, int hole, double slack);
    std::vector<std::pair<int, int>> Pins(int plank, int pose,
                                          const std::vector<std::uint64_t>& occupied) const;
    int FallSweep(int plank, int pose);
    // Hanging pose and sweep for a plank left on plank hole `hole`; the pose is -1 when it cannot be told.
    std::pair<int, int> Swing(int plank, int pose, int hole, bool pushed);
    bool SweepHitsPlank(int sweep, int plank, int pose);
    const std::vector<std::uint64_t>& SweepHits(int sweep);
    using Touched = std::array<bool, 256>;
    bool SweepIsClear(int sweep, int plank, int pivotHole, const State& after, std::span<const int> movers,
                      std::span<const int> moverSweeps, std::string* why);
    std::optional<State> Settle(const State& before, State after, const Touched& touched, bool pushed,
                                std::string* why);

    SolverSettings settings;
    std::vector<V2> holes;
    std::vector<bool> screwAt;
    std::vector<Plank> planks;
    std::vector<Sweep> sweeps;
    std::vector<int> lastSweeps;
};

}  // namespace pinfall::solver
