#pragma once
// The frame's draw list, handed to a RenderBackend. Everything in an item is already in screen
// pixels (origin top-left, y down): the engine applies the camera for world items and the canvas for
// UI items.
//
// Two kinds of item share the list. World sprites keep a slot while they are enabled: the engine
// writes it again only when the sprite, its transform or the camera changed, so a frame costs what
// moved. Everything else (canvases, labels) adds its items again every frame between Clear and Sort.
//
// Order: by layer (world 0; UI canvases 1000 + their sort order), then order (the sorting order of
// sprites, or the draw index inside a canvas), then depth (nearer last), then the renderer's
// registration sequence, then the order a renderer added its items in.
//
// Masks work like sprite masks: an item with mask = IsMask draws nothing itself, but hides, inside
// its shape, every later item of the same layer whose maskInteraction is VisibleOutsideMask and
// whose order lies in (maskBack, maskFront]; VisibleInsideMask items show only inside such masks.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Mesh.h"

namespace pinfall {

enum class MaskMode : std::uint8_t { None, IsMask };
enum class MaskInteraction : std::uint8_t { None, VisibleInsideMask, VisibleOutsideMask };
enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

struct TextRun {
    std::string text;  // UTF-8
    Color color;
    bool lineBreakBefore = false;
};

struct RenderItem {
    enum class Kind : std::uint8_t { Mesh, Text, Texture };
    Kind kind = Kind::Mesh;
    int layer = 0;
    int order = 0;
    float depth = 0;  // world z; nearer the camera (smaller z) draws later

    Affine2 toPixels{};  // local → screen pixels
    Color color = Color::White();

    // Mesh
    const Mesh* mesh = nullptr;
    MaskMode mask = MaskMode::None;
    int maskFront = 0, maskBack = 0;
    MaskInteraction maskInteraction = MaskInteraction::None;

    // Text: runs laid out inside box (pixels), with the font size in pixels.
    const std::vector<TextRun>* runs = nullptr;
    float fontPixels = 0;
    Rect box{};
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool shadow = false;  // a soft dark outline under light text

    // Texture: a picture file drawn into box.
    std::string_view texture;

    // Optional clip rectangle in pixels (scroll views).
    bool clip = false;
    Rect clipRect{};
};

// Sums up values that decide what is drawn (splitmix64's finaliser over the running value: every
// bit of each value reaches every bit of the sum). Colours count as the 8-bit channels they draw as.
class LookHash {
public:
    void Add(std::uint64_t v) {
        std::uint64_t z = h_ ^ (v + 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        h_ = z ^ (z >> 31);
    }
    void Add(float f);
    void Add(Color c);
    void Add(const Rect& r);
    void Add(std::string_view text);
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0;
};

// What an item draws, summed up: equal for two items that draw the same pixels in the same place.
std::uint64_t HashRenderItem(const RenderItem& item);

class RenderList {
public:
    using SlotId = std::uint32_t;
    static constexpr SlotId kNoSlot = ~SlotId{0};

    RenderList() = default;
    // The draw order points into the list's own storage, so a copy could not share it.
    RenderList(const RenderList&) = delete;
    RenderList& operator=(const RenderList&) = delete;

    // ---- items added again every frame
    // Drops the items added since the last Clear; slots stay.
    void Clear() {
        items_.clear();
        itemHashes_.clear();
        runs_.clear();
        runItems_ = 0;
        added_ = 0;
        itemsSorted_ = false;
    }
    // Adds every item added to another list since its last Clear, in its order, without copying
    // them: this list holds on to the other until the next Clear, which must not change meanwhile.
    // version names what the other list holds: the same version as the frame before's means the
    // same items, so their order is not worked out again.
    void AddAll(std::shared_ptr<const RenderList> from, std::uint64_t version) {
        itemsSorted_ = false;
        const auto n = static_cast<std::uint32_t>(from->items_.size());
        runItems_ += n;
        runs_.push_back({std::move(from), version, sequence_, added_});
        added_ += n;
    }
    // Items added next belong to the renderer registered with this sequence.
    void SetSequence(std::uint64_t sequence) { sequence_ = sequence; }
    // The reference stays good until the next Add or Clear.
    RenderItem& Add(const RenderItem& item) {
        itemsSorted_ = false;
        itemHashes_.clear();
        items_.push_back({item, added_++, sequence_});
        return items_.back().item;
    }

    // ---- slots kept from frame to frame
    // A slot draws nothing until it is written with visible set.
    SlotId AddSlot(std::uint64_t sequence);
    void RemoveSlot(SlotId slot);
    // A parked slot stays with its renderer while that is switched off: it draws nothing and is out
    // of the order, and keeps its item, so switching the renderer on again (a pooled object coming
    // back) takes the same slot back under a new sequence, without clearing or finding one.
    void ParkSlot(SlotId slot);
    void UnparkSlot(SlotId slot, std::uint64_t sequence);
    // Writing a slot, in place: BeginWrite hands out the slot's item as last written, to fill
    // again, and EndWrite says whether it shows. A slot serves one renderer for its life (it starts
    // as a default item), so what that renderer never sets stays as it was. Null for a removed slot.
    RenderItem* BeginWrite(SlotId slot);
    void EndWrite(SlotId slot, bool visible);
    // Slot writes since the list was made, so tests and benchmarks can see what a frame rewrote.
    std::uint64_t slotWrites() const { return slotWrites_; }
    // Slots made so far, in use, parked or free.
    size_t slotCapacity() const { return slots_.size(); }

    // ---- the frame in draw order
    // Puts what changed in order; called once the frame's items are in.
    void Sort() { Prepare(); }
    // Every item to draw, in draw order. Built again only after something changed how the items
    // sort or which are drawn; the items themselves are not copied.
    const std::vector<const RenderItem*>& ordered() const;
    size_t size() const { return items_.size() + runItems_ + visibleSlots_; }
    // The whole picture the list draws, summed up (size, clear colours and every item with its
    // place in the order): two frames with the same digest look the same, so the second need not
    // be drawn. Kept up as the list changes: a slot is summed up when it is written, another list's
    // items when a new version of it comes, so a frame pays for what it changed (and for its
    // per-frame items), not for every item. An item's mesh is taken as it was when the item was
    // written (meshes are shared and const; a changed mesh is a new one).
    std::uint64_t Digest() const;

    Color clearTop = Color::FromHex("#3B6FB6");
    Color clearBottom = Color::FromHex("#6FA8DC");
    int width = 1080, height = 1920;  // screen size in pixels

private:
    struct SortKey {
        int layer;
        int order;
        float depth;
        std::uint64_t sequence;
        std::uint32_t added;  // the item's place among the frame's added items; 0 for slots
    };
    static bool Before(const SortKey& a, const SortKey& b);
    static SortKey KeyOf(const RenderItem& item, std::uint64_t sequence, std::uint32_t added);
    // An item's share of the digest: what it draws and where it stands in the order. The shares
    // are added up, so the sum can be kept as items change; an item's place in the order is part
    // of its share, so the same items in another order sum up differently.
    static std::uint64_t Share(std::uint64_t drawn, const SortKey& key);
    // What each added item draws (HashRenderItem), by place; worked out once for what the list
    // holds (the items of a kept list are summed up once per version).
    const std::vector<std::uint64_t>& ItemHashes() const;

    struct Added {
        RenderItem item;
        std::uint32_t added;
        std::uint64_t sequence;
    };
    // What orders a slot, kept apart from its item so that sorting walks a compact array.
    struct Slot {
        SortKey key{};
        bool live = false;
        bool visible = false;
        bool parked = false;
        mutable bool queued = false;  // waiting in moved_ to be put in its place
    };
    struct AddedKey {
        SortKey key;
        const RenderItem* item;
    };
    // Another list's items added by AddAll.
    struct Run {
        std::shared_ptr<const RenderList> from;
        std::uint64_t version = 0;
        std::uint64_t sequence = 0;
        std::uint32_t added = 0;  // the place of its first item among the frame's added items
        bool operator==(const Run& o) const {
            return from == o.from && version == o.version && sequence == o.sequence && added == o.added;
        }
    };

    void Prepare() const;
    void PlaceMovedSlots() const;
    void SortAdded() const;
    void QueueSlot(SlotId slot);

    std::vector<Added> items_;
    std::vector<Run> runs_;
    std::uint32_t runItems_ = 0;
    std::uint32_t added_ = 0;
    std::uint64_t sequence_ = 0;

    std::vector<Slot> slots_;
    std::vector<RenderItem> slotItems_;      // by slot id
    std::vector<std::uint64_t> slotShares_;  // by slot id: the share of a visible slot as written
    std::uint64_t visibleSlotSum_ = 0;       // the shares of the visible slots, added up
    std::vector<SlotId> freeSlots_;
    size_t visibleSlots_ = 0;
    std::uint64_t slotWrites_ = 0;

    // The order is worked out lazily, so the members below change under const access.
    mutable std::vector<SlotId> moved_;      // slots added or with a changed key since the last sort
    mutable bool slotsChanged_ = false;      // slots added or moved since the last sort
    mutable std::vector<SlotId> slotOrder_;  // the live slots, sorted (and those removed since)
    mutable std::vector<SlotId> slotScratch_;
    mutable std::vector<SlotId> slotMerged_;
    mutable bool itemsSorted_ = true;
    mutable std::vector<AddedKey> addedKeys_;      // this frame's own added items in the order added
    mutable std::vector<AddedKey> lastAddedKeys_;  // the frame before's
    mutable std::vector<Run> sortedRuns_;          // the runs the order was last worked out with
    mutable std::vector<AddedKey> addedOrder_;     // the added items, sorted
    mutable bool drawnDirty_ = true;
    mutable std::vector<std::uint64_t> itemHashes_;  // ItemHashes(); empty when not worked out
    // The other lists' shares as last summed up, by the run they were handed in as.
    struct RunSum {
        Run run;
        std::uint64_t sum = 0;
    };
    mutable std::vector<RunSum> runSums_, runSumsScratch_;
    mutable std::vector<const RenderItem*> drawn_;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws the list as one frame, in the order of list.ordered().
    virtual void Draw(const RenderList& list) = 0;
    // Size of a single line of text in pixels.
    virtual Vec2 MeasureText(std::string_view utf8, float fontPixels) = 0;
    // Writes the last frame drawn as a PNG; false on failure.
    virtual bool SaveScreenshot(const std::string& path) = 0;
};

// Draws nothing; measures text with a fixed advance so layouts work without fonts.
class NullRenderBackend : public RenderBackend {
public:
    void Draw(const RenderList& list) override {
        framesDrawn++;
        lastItemCount = list.size();
    }
    Vec2 MeasureText(std::string_view utf8, float fontPixels) override;
    bool SaveScreenshot(const std::string&) override { return false; }
    long long framesDrawn = 0;
    size_t lastItemCount = 0;
};

// Number of code points in a UTF-8 string.
size_t Utf8Length(std::string_view s);

}  // namespace pinfall
