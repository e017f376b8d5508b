#include "engine/RenderList.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <iterator>

namespace pinfall {

bool RenderList::Before(const SortKey& a, const SortKey& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.sequence != b.sequence) return a.sequence < b.sequence;
    return a.added < b.added;
}

RenderList::SortKey RenderList::KeyOf(const RenderItem& item, std::uint64_t sequence, std::uint32_t added) {
    // A depth that is not a number would break the ordering the sorts rely on.
    return {item.layer, item.order, std::isnan(item.depth) ? 0.0f : item.depth, sequence, added};
}

RenderList::SlotId RenderList::AddSlot(std::uint64_t sequence) {
    SlotId id;
    if (!freeSlots_.empty()) {
        id = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        id = static_cast<SlotId>(slots_.size());
        slots_.emplace_back();
        slotItems_.emplace_back();  // may move every item: drawn_ is built again below
        slotShares_.push_back(0);
    }
    // A slot comes back from RemoveSlot as a default item, and a new one is made as one.
    Slot& s = slots_[id];
    s.key = KeyOf(slotItems_[id], sequence, 0);
    s.live = true;
    s.visible = false;
    QueueSlot(id);
    drawnDirty_ = true;
    return id;
}

void RenderList::RemoveSlot(SlotId id) {
    Slot& s = slots_[id];
    if (!s.live && !s.parked) return;
    if (s.visible) {
        --visibleSlots_;
        visibleSlotSum_ -= slotShares_[id];
    }
    s.live = s.visible = s.parked = false;
    slotItems_[id] = RenderItem{};
    freeSlots_.push_back(id);
    // It stays in the kept order, drawn as hidden, until slots next move (or it is used again):
    // taking it out alone would walk the whole order.
    drawnDirty_ = true;
}

void RenderList::ParkSlot(SlotId id) {
    Slot& s = slots_[id];
    if (!s.live) return;
    if (s.visible) {
        --visibleSlots_;
        visibleSlotSum_ -= slotShares_[id];
    }
    s.live = s.visible = false;
    s.parked = true;
    // Like a removed one, it stays in the kept order, drawn as hidden, until slots next move.
    drawnDirty_ = true;
}

void RenderList::UnparkSlot(SlotId id, std::uint64_t sequence) {
    Slot& s = slots_[id];
    if (!s.parked) return;
    s.parked = false;
    s.live = true;
    // The key already holds the item's layer, order and depth as last written.
    s.key.sequence = sequence;
    QueueSlot(id);
    drawnDirty_ = true;
}

RenderItem* RenderList::BeginWrite(SlotId id) {
    Slot& s = slots_[id];
    if (!s.live) return nullptr;
    return &slotItems_[id];
}

void RenderList::EndWrite(SlotId id, bool visible) {
    Slot& s = slots_[id];
    if (!s.live) return;
    ++slotWrites_;
    const RenderItem& item = slotItems_[id];
    SortKey key = KeyOf(item, s.key.sequence, 0);
    if (key.layer != s.key.layer || key.order != s.key.order || key.depth != s.key.depth) {
        s.key = key;
        QueueSlot(id);
    }
    if (s.visible) visibleSlotSum_ -= slotShares_[id];
    if (visible != s.visible) {
        s.visible = visible;
        visible ? ++visibleSlots_ : --visibleSlots_;
        drawnDirty_ = true;
    }
    if (visible) {
        // Unparking gives a slot a new sequence but no new share: it is written before it shows.
        slotShares_[id] = Share(HashRenderItem(item), s.key);
        visibleSlotSum_ += slotShares_[id];
    }
}

void RenderList::QueueSlot(SlotId id) {
    slotsChanged_ = true;
    if (slots_[id].queued) return;
    slots_[id].queued = true;
    moved_.push_back(id);
}

void RenderList::Prepare() const {
    if (slotsChanged_) PlaceMovedSlots();
    if (!itemsSorted_) SortAdded();
}

void RenderList::PlaceMovedSlots() const {
    slotsChanged_ = false;
    drawnDirty_ = true;
    auto before = [this](SlotId a, SlotId b) { return Before(slots_[a].key, slots_[b].key); };
    // A few moved slots are merged into the order kept from before; a stage being built or a
    // camera cut that moves many is sorted afresh.
    if (moved_.size() * 8 > slotOrder_.size()) {
        slotOrder_.clear();
        for (SlotId id = 0; id < slots_.size(); ++id)
            if (slots_[id].live) slotOrder_.push_back(id);
        std::sort(slotOrder_.begin(), slotOrder_.end(), before);
    } else {
        size_t w = 0;
        for (SlotId id : slotOrder_)
            if (slots_[id].live && !slots_[id].queued) slotOrder_[w++] = id;
        slotOrder_.resize(w);
        slotScratch_.clear();
        for (SlotId id : moved_)
            if (slots_[id].live) slotScratch_.push_back(id);
        std::sort(slotScratch_.begin(), slotScratch_.end(), before);
        slotMerged_.clear();
        slotMerged_.reserve(slotOrder_.size() + slotScratch_.size());
        std::merge(slotOrder_.begin(), slotOrder_.end(), slotScratch_.begin(), slotScratch_.end(),
                   std::back_inserter(slotMerged_), before);
        slotOrder_.swap(slotMerged_);
    }
    for (SlotId id : moved_) slots_[id].queued = false;
    moved_.clear();
    // The merge buffer grows with the list (while a stage is built), not in the first frame that
    // merges.
    slotMerged_.reserve(slotOrder_.size());
}

void RenderList::SortAdded() const {
    // Most frames add the same kinds of item in the same order as the frame before, and the same
    // versions of other lists, so when every key is as it was, last frame's order is still the
    // answer and the sort is skipped.
    itemsSorted_ = true;
    bool same = addedKeys_.size() == items_.size() && runs_ == sortedRuns_;
    lastAddedKeys_.swap(addedKeys_);
    addedKeys_.clear();
    for (std::uint32_t i = 0; i < items_.size(); ++i) {
        const Added& a = items_[i];
        AddedKey k{KeyOf(a.item, a.sequence, a.added), &a.item};
        if (same) {
            const SortKey& was = lastAddedKeys_[i].key;
            same = was.layer == k.key.layer && was.order == k.key.order && was.depth == k.key.depth &&
                   was.sequence == k.key.sequence && was.added == k.key.added;
        }
        addedKeys_.push_back(k);
    }
    if (same) return;
    drawnDirty_ = true;
    sortedRuns_ = runs_;
    addedOrder_ = addedKeys_;
    for (const Run& r : runs_) {
        std::uint32_t added = r.added;
        for (const Added& a : r.from->items_)
            addedOrder_.push_back({KeyOf(a.item, r.sequence, added++), &a.item});
    }
    std::sort(addedOrder_.begin(), addedOrder_.end(),
              [](const AddedKey& a, const AddedKey& b) { return Before(a.key, b.key); });
}

const std::vector<const RenderItem*>& RenderList::ordered() const {
    Prepare();
    if (!drawnDirty_) return drawn_;
    drawnDirty_ = false;
    // The kept slots and this frame's items, each run already sorted, merged.
    drawn_.clear();
    size_t i = 0, j = 0;
    while (true) {
        while (i < slotOrder_.size() && !slots_[slotOrder_[i]].visible) ++i;
        if (i == slotOrder_.size()) break;
        if (j == addedOrder_.size()) {
            drawn_.push_back(&slotItems_[slotOrder_[i++]]);
        } else if (Before(addedOrder_[j].key, slots_[slotOrder_[i]].key)) {
            drawn_.push_back(addedOrder_[j++].item);
        } else {
            drawn_.push_back(&slotItems_[slotOrder_[i++]]);
        }
    }
    for (; j < addedOrder_.size(); ++j) drawn_.push_back(addedOrder_[j].item);
    return drawn_;
}

void LookHash::Add(float f) {
    Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f)));
}

void LookHash::Add(Color c) {
    // Rounded to the nearest step (a value that is not a number counts as 0).
    auto to8 = [](float v) {
        return static_cast<std::uint64_t>((v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f) * 255.0f + 0.5f);
    };
    Add(to8(c.r) | to8(c.g) << 8 | to8(c.b) << 16 | to8(c.a) << 24);
}

void LookHash::Add(const Rect& r) {
    Add(r.x);
    Add(r.y);
    Add(r.w);
    Add(r.h);
}

void LookHash::Add(std::string_view text) {
    Add(static_cast<std::uint64_t>(std::hash<std::string_view>{}(text)));
    Add(static_cast<std::uint64_t>(text.size()));
}

namespace {

// The sum HashRenderItem and the digest's shares are made with: one multiply per value, every step
// a bijection of the running value given the value added (so a change of any one value changes the
// sum), finished with splitmix64's finaliser so that every bit reaches every bit. Cheaper than
// LookHash's full mix per value; the digest sums up every changed item of every frame.
class ItemSum {
public:
    void Add(std::uint64_t v) {
        h_ = (h_ ^ v) * 0x9E3779B97F4A7C15ull;
        h_ ^= h_ >> 32;
    }
    void Add(float a, float b) {
        Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(a)) << 32 |
            std::bit_cast<std::uint32_t>(b));
    }
    void Add(const Rect& r) {
        Add(r.x, r.y);
        Add(r.w, r.h);
    }
    // Colours count as the 8-bit channels they draw as (rounded; a value that is not a number
    // counts as 0).
    void Add(Color c) {
        auto to8 = [](float v) {
            return static_cast<std::uint64_t>((v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f) * 255.0f + 0.5f);
        };
        Add(to8(c.r) | to8(c.g) << 8 | to8(c.b) << 16 | to8(c.a) << 24);
    }
    void Add(std::string_view text) {
        Add(static_cast<std::uint64_t>(std::hash<std::string_view>{}(text)) ^ text.size() << 56);
    }
    std::uint64_t value() const {
        std::uint64_t z = h_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t h_ = 0x243F6A8885A308D3ull;
};

}  // namespace

std::uint64_t HashRenderItem(const RenderItem& item) {
    ItemSum h;
    h.Add(static_cast<std::uint64_t>(item.kind) | static_cast<std::uint64_t>(item.mask) << 8 |
          static_cast<std::uint64_t>(item.maskInteraction) << 16 |
          static_cast<std::uint64_t>(item.clip) << 24 | static_cast<std::uint64_t>(item.shadow) << 32 |
          static_cast<std::uint64_t>(item.hAlign) << 40 | static_cast<std::uint64_t>(item.vAlign) << 48);
    h.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(item.layer)) << 32 |
          static_cast<std::uint32_t>(item.order));
    h.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(item.maskFront)) << 32 |
          static_cast<std::uint32_t>(item.maskBack));
    h.Add(item.color);
    if (item.clip) h.Add(item.clipRect);
    switch (item.kind) {
        case RenderItem::Kind::Mesh:
            h.Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(item.mesh)));
            h.Add(item.mesh ? item.mesh->revision() : 0);
            h.Add(item.toPixels.a, item.toPixels.b);
            h.Add(item.toPixels.tx, item.toPixels.c);
            h.Add(item.toPixels.d, item.toPixels.ty);
            break;
        case RenderItem::Kind::Text:
            h.Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(item.fontPixels)));
            h.Add(item.box);
            if (item.runs)
                for (const TextRun& run : *item.runs) {
                    h.Add(run.text);
                    h.Add(run.color);
                    h.Add(static_cast<std::uint64_t>(run.lineBreakBefore));
                }
            break;
        case RenderItem::Kind::Texture:
            h.Add(item.texture);
            h.Add(item.box);
            break;
    }
    return h.value();
}

std::uint64_t RenderList::Share(std::uint64_t drawn, const SortKey& key) {
    ItemSum h;
    h.Add(drawn);
    h.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.layer)) << 32 |
          static_cast<std::uint32_t>(key.order));
    h.Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(key.depth)) << 32 | key.added);
    h.Add(key.sequence);
    return h.value();
}

const std::vector<std::uint64_t>& RenderList::ItemHashes() const {
    if (itemHashes_.size() != items_.size()) {
        itemHashes_.clear();
        itemHashes_.reserve(items_.size());
        for (const Added& a : items_) itemHashes_.push_back(HashRenderItem(a.item));
    }
    return itemHashes_;
}

std::uint64_t RenderList::Digest() const {
    // Slots are kept up as they are written; this frame's items are summed up now, and another
    // list's items once per version and place.
    std::uint64_t sum = visibleSlotSum_;
    for (const Added& a : items_) sum += Share(HashRenderItem(a.item), KeyOf(a.item, a.sequence, a.added));
    runSumsScratch_.clear();
    for (const Run& r : runs_) {
        std::uint64_t runSum = 0;
        auto kept =
            std::find_if(runSums_.begin(), runSums_.end(), [&](const RunSum& k) { return k.run == r; });
        if (kept != runSums_.end()) {
            runSum = kept->sum;
        } else {
            const std::vector<std::uint64_t>& hashes = r.from->ItemHashes();
            std::uint32_t added = r.added;
            for (size_t i = 0; i < hashes.size(); ++i)
                runSum += Share(hashes[i], KeyOf(r.from->items_[i].item, r.sequence, added++));
        }
        runSumsScratch_.push_back({r, runSum});
        sum += runSum;
    }
    runSums_.swap(runSumsScratch_);
    runSumsScratch_.clear();  // lets go of lists no longer handed in
    LookHash h;
    h.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(width)) << 32 |
          static_cast<std::uint32_t>(height));
    h.Add(clearTop);
    h.Add(clearBottom);
    h.Add(static_cast<std::uint64_t>(size()));
    h.Add(sum);
    return h.value();
}

size_t Utf8Length(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

Vec2 NullRenderBackend::MeasureText(std::string_view utf8, float fontPixels) {
    // Latin glyphs about half an em wide, CJK a full em.
    float w = 0;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        w += fontPixels * (len >= 3 ? 1.0f : 0.55f);
        i += static_cast<size_t>(len);
    }
    return {w, fontPixels * 1.2f};
}

}  // namespace pinfall
