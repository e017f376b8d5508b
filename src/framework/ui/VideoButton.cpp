#include "framework/ui/VideoButton.h"

#include "framework/ui/Button.h"
#include "framework/ui/Text.h"

namespace pinfall {

void VideoButton::SetAvailable(bool available) {
    if (available == available_) return;
    available_ = available;
    if (playMark) playMark->SetActive(available);
    if (button) button->SetInteractable(available);
    if (!label) return;
    if (!available) {
        savedKey_ = label->localizedKey();
        savedText_ = label->text();
        label->SetLocalized(NO_VIDEO_KEY);
    } else if (!savedKey_.empty()) {
        label->SetLocalized(savedKey_);
    } else {
        label->SetText(savedText_);
    }
}

}  // namespace pinfall
