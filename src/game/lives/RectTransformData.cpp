/*
 * Copies five layout values out of one rectangle and writes them to another.
 */
#include "game/lives/RectTransformData.h"

#include "framework/ui/RectTransform.h"

namespace pinfall {

RectTransformData RectTransformData::Capture(RectTransform* rect) {
    RectTransformData data;
    // A null rectangle gives the default layout, centred and 100 by 100, so the result can be
    // applied like a captured one.
    if (!rect) return data;
    data.anchorMin = rect->anchorMin();
    data.anchorMax = rect->anchorMax();
    data.pivot = rect->pivot();
    data.anchoredPosition = rect->anchoredPosition();
    data.sizeDelta = rect->sizeDelta();
    return data;
}

void RectTransformData::ApplyTo(RectTransform* rect) const {
    if (!rect) return;
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(sizeDelta);
    rect->SetAnchoredPosition(anchoredPosition);
}

}  // namespace pinfall
