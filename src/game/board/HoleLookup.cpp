/*
 * Finds the holes near a point through a list sorted by grid cell. Add() stores each hole with its
 * cell key and a copy of its position, Sort() orders the list, and both look-ups search it through
 * Near(). A hole moved after Add() is still found at its old place. PlankHolesAt() reuses the
 * member found_ as scratch space, so calls on one object must not overlap.
 */
#include "game/board/HoleLookup.h"

#include <algorithm>
#include <cmath>

#include "game/board/HoleBehavior.h"

namespace pinfall {

namespace {
std::int64_t Cell(float v) {
    // A plain cast would round towards zero and merge the cells on both sides of it. With floor,
    // -0.05 falls in cell -1 and 0.05 in cell 0.
    return static_cast<std::int64_t>(std::floor(v / HoleLookup::ALIGNMENT));
}
}  // namespace

std::uint64_t HoleLookup::CellOf(std::int64_t x, std::int64_t y) {
    // Offset so the keys of neighbouring cells follow each other across zero too: the three cells
    // of a column are one run of the sorted list.
    auto biased = [](std::int64_t v) { return static_cast<std::uint32_t>(v + 0x80000000LL); };
    // x fills the high half, so keys sort by column and then by row. Row -1 becomes 0x7FFFFFFF and
    // row 0 becomes 0x80000000, one apart.
    return (static_cast<std::uint64_t>(biased(x)) << 32) | biased(y);
}

void HoleLookup::Add(HoleBehavior* hole, int plank, int index) {
    Vec2 p = hole->Position().xy();
    entries_.push_back({CellOf(Cell(p.x), Cell(p.y)), plank, index, p, hole});
}

void HoleLookup::Sort() {
    // By cell, and inside a cell in stage order (base holes first, then plank by plank).
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        if (a.cell != b.cell) return a.cell < b.cell;
        if (a.plank != b.plank) return a.plank < b.plank;
        return a.index < b.index;
    });
}

template <typename F>
void HoleLookup::Near(Vec2 p, F&& visit) const {
    std::int64_t cx = Cell(p.x), cy = Cell(p.y);
    for (std::int64_t x = cx - 1; x <= cx + 1; ++x) {
        const std::uint64_t first = CellOf(x, cy - 1), last = CellOf(x, cy + 1);
        auto it = std::lower_bound(entries_.begin(), entries_.end(), first,
                                   [](const Entry& e, std::uint64_t c) { return e.cell < c; });
        for (; it != entries_.end() && it->cell <= last; ++it)
            if (Vec2::Distance(it->position, p) <= ALIGNMENT) visit(*it);
    }
}

BaseHoleBehavior* HoleLookup::BaseHoleAt(Vec2 p) const {
    const Entry* best = nullptr;
    Near(p, [&](const Entry& e) {
        // Near() visits by cell and not in stage order, so the lowest index has to be tracked.
        if (e.plank < 0 && (!best || e.index < best->index)) best = &e;
    });
    return best ? static_cast<BaseHoleBehavior*>(best->hole) : nullptr;
}

void HoleLookup::PlankHolesAt(Vec2 p, std::vector<PlankHoleBehavior*>& out) const {
    out.clear();
    found_.clear();
    Near(p, [&](const Entry& e) {
        if (e.plank >= 0) found_.push_back(&e);
    });
    std::sort(found_.begin(), found_.end(), [](const Entry* a, const Entry* b) {
        if (a->plank != b->plank) return a->plank < b->plank;
        return a->index < b->index;
    });
    // Sorting has put each plank's holes together, lowest index first, so the first of each run is
    // taken. Plank and index pairs (0, 2), (0, 5), (3, 1) give (0, 2) and (3, 1).
    for (size_t i = 0; i < found_.size(); ++i)
        if (i == 0 || found_[i]->plank != found_[i - 1]->plank)
            out.push_back(static_cast<PlankHoleBehavior*>(found_[i]->hole));
}

}  // namespace pinfall
