#pragma once
// A button that plays a rewarded video. When no video can be had (a build without adverts, or the
// advert SDK not started) it is greyed out and reads "no video" instead of doing nothing on a tap;
// its label and play mark come back once videos are available. Pages set the availability each time
// they open.
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace pinfall {

class Button;
class Text;

class VideoButton : public Component {
public:
    static constexpr const char* NO_VIDEO_KEY = "ad.novideo";

    Button* button = nullptr;
    Text* label = nullptr;
    GameObject* playMark = nullptr;  // hidden with the label's offer

    void SetAvailable(bool available);
    bool IsAvailable() const { return available_; }

private:
    bool available_ = true;
    std::string savedKey_, savedText_;
    Vec2 savedPosition_{};
};

}  // namespace pinfall
