#pragma once
// The holes of a stage being built, looked up by where they are: a screw finds the base hole and the
// plank holes under it without scanning every hole of the stage. Holes are sorted into square cells
// as wide as the alignment distance, so the holes within that distance of a point lie in the 3×3
// cells around it. The lists are kept between builds, so a warm build allocates nothing.
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "game/data/MoveRule.h"

namespace pinfall {

class BaseHoleBehavior;
class HoleBehavior;
class PlankHoleBehavior;

class HoleLookup {
public:
    // How far a hole's centre may lie from a screw and still take it (board units).
    static constexpr float ALIGNMENT = ALIGNMENT_DISTANCE;

    // Filling: Clear, then Add each hole at its current world position as it is placed (so the
    // stage is not walked again for it), then Sort before the first look-up.
    void Clear() { entries_.clear(); }
    // plank is the plank's index in the stage (-1 for a base hole); index the hole's place among the
    // stage's base holes or its plank's holes.
    void Add(HoleBehavior* hole, int plank, int index);
    void Sort();
    // The first base hole (in stage order) within the alignment distance of p, or null.
    BaseHoleBehavior* BaseHoleAt(Vec2 p) const;
    // For each plank (in stage order) with a hole within the alignment distance of p, its first such
    // hole; out is emptied first.
    void PlankHolesAt(Vec2 p, std::vector<PlankHoleBehavior*>& out) const;

private:
    struct Entry {
        std::uint64_t cell;
        int plank;  // -1 for base holes
        int index;  // in the stage's base holes, or in the plank's holes
        Vec2 position;
        HoleBehavior* hole;
    };
    static std::uint64_t CellOf(std::int64_t x, std::int64_t y);
    // Calls visit on every entry within the alignment distance of p.
    template <typename F>
    void Near(Vec2 p, F&& visit) const;

    std::vector<Entry> entries_;
    mutable std::vector<const Entry*> found_;
};

}  // namespace pinfall
