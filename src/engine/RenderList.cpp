#include "engine/RenderList.h"

#include <algorithm>

namespace pinfall {

void RenderList::Sort() {
    std::stable_sort(items_.begin(), items_.end(), [](const RenderItem& a, const RenderItem& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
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
