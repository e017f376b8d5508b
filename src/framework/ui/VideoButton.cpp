#include "framework/ui/VideoButton.h"

#include "framework/ui/Button.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"

namespace pinfall {

void VideoButton::SetAvailable(bool available) {
    if (available == available_) return;
    available_ = available;
    if (playMark) playMark->SetActive(available);
    if (button) button->SetInteractable(available);
    if (!label) return;
    RectTransform* rt = label->rectTransform();
    if (!available) {
        savedKey_ = label->localizedKey();
        savedText_ = label->text();
        label->SetLocalized(NO_VIDEO_KEY);
        // The label sits beside the play mark; without it, it takes the middle of the button.
        savedPosition_ = rt->anchoredPosition();
        rt->SetAnchoredPosition({0, savedPosition_.y});
        return;
    }
    rt->SetAnchoredPosition(savedPosition_);
    if (!savedKey_.empty()) {
        label->SetLocalized(savedKey_);
    } else {
        label->SetText(savedText_);
    }
}

}  // namespace pinfall
