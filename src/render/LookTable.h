#pragma once
// A table of values by look (a LookHash value) with a fixed number of places, all made up front:
// finding, adding and dropping entries never allocates, so the caches a frame consults and fills
// (baked pictures, interiors of large shapes) cost no memory traffic in a steady frame. Open
// addressing with linear probing; a dropped entry's place is filled again by moving later entries
// of its run back, so no tombstones pile up. A value keeps the memory it holds (pictures, lists of
// rectangles) when its entry is dropped, and the next entry given that place starts from it: the
// value type's Reset() clears it without freeing.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace pinfall {

template <typename Value>
class LookTable {
public:
    // places: a power of two. At most three quarters of them are used.
    explicit LookTable(size_t places) : slots_(places), mask_(places - 1) {}

    size_t size() const { return used_; }
    size_t capacity() const { return slots_.size() - slots_.size() / 4; }
    bool full() const { return used_ >= capacity(); }

    Value* Find(std::uint64_t look) {
        const std::uint64_t key = KeyOf(look);
        for (size_t i = Home(key);; i = (i + 1) & mask_) {
            if (slots_[i].key == key) return &slots_[i].value;
            if (slots_[i].key == 0) return nullptr;
        }
    }

    // The entry of this look, made (Reset) when there was none; null when the table is full.
    Value* FindOrAdd(std::uint64_t look) {
        const std::uint64_t key = KeyOf(look);
        size_t i = Home(key);
        for (;; i = (i + 1) & mask_) {
            if (slots_[i].key == key) return &slots_[i].value;
            if (slots_[i].key == 0) break;
        }
        if (full()) return nullptr;
        slots_[i].key = key;
        slots_[i].value.Reset();
        ++used_;
        return &slots_[i].value;
    }

    template <typename Visit>
    void ForEach(Visit visit) {
        for (Slot& slot : slots_)
            if (slot.key != 0) visit(slot.value);
    }

    // Drops every entry for which drop(value) is true (it may let go of what the value holds
    // elsewhere, such as a texture, before it answers).
    template <typename Drop>
    void DropIf(Drop drop) {
        for (size_t i = 0; i < slots_.size();) {
            if (slots_[i].key != 0 && drop(slots_[i].value)) {
                Erase(i);
                continue;  // an entry from further on may have moved into this place
            }
            ++i;
        }
    }

private:
    struct Slot {
        std::uint64_t key = 0;  // 0: free
        Value value;
    };
    // 0 marks a free place, so that look is kept as another.
    static std::uint64_t KeyOf(std::uint64_t look) { return look == 0 ? 1 : look; }
    size_t Home(std::uint64_t key) const { return static_cast<size_t>(key ^ (key >> 29)) & mask_; }

    void Erase(size_t i) {
        for (size_t j = (i + 1) & mask_; slots_[j].key != 0; j = (j + 1) & mask_) {
            // The entry at j stays where it is if its home lies cyclically in (i, j].
            const size_t home = Home(slots_[j].key);
            const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (stays) continue;
            std::swap(slots_[i], slots_[j]);
            i = j;
        }
        slots_[i].key = 0;
        --used_;
    }

    std::vector<Slot> slots_;
    size_t mask_;
    size_t used_ = 0;
};

}  // namespace pinfall
