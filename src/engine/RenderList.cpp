#include "engine/RenderList.h"

#include <algorithm>
#include <cmath>

namespace pinfall {

void RenderList::Sort() {
    // The same order as a stable sort of the items (the index breaks the last ties), without the
    // stable sort's scratch buffer or moving whole items about; nothing allocates once warm. Most
    // frames add the same kinds of item in the same order as the frame before, so when every key is
    // as it was, last frame's order is still the answer and the sort is skipped.
    bool same = keys_.size() == items_.size();
    lastKeys_.swap(keys_);
    keys_.clear();
    for (std::uint32_t i = 0; i < items_.size(); ++i) {
        const RenderItem& it = items_[i];
        // A depth that is not a number would break the ordering the sort relies on.
        SortKey k{it.layer, it.order, std::isnan(it.depth) ? 0.0f : it.depth, it.sequence, i};
        if (same) {
            const SortKey& was = lastKeys_[i];
            same = was.layer == k.layer && was.order == k.order && was.depth == k.depth &&
                   was.sequence == k.sequence;
        }
        keys_.push_back(k);
    }
    if (!same) {
        order_ = keys_;
        std::sort(order_.begin(), order_.end(), [](const SortKey& a, const SortKey& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            if (a.depth != b.depth) return a.depth > b.depth;
            if (a.sequence != b.sequence) return a.sequence < b.sequence;
            return a.index < b.index;
        });
    }
    sorted_.clear();
    for (const SortKey& k : order_) sorted_.push_back(items_[k.index]);
    items_.swap(sorted_);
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
