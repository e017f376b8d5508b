#pragma once
// What the simulated Android side shows while an advert plays: a dark translucent screen over the
// whole game that takes every tap, a video area, the seconds left and a close button. It lives on a
// root object of its own that survives scene loads; SimulatedAndroidBridge creates and removes it
// and tells it the time left.
#include <functional>
#include <string>

#include "engine/Object.h"

namespace pinfall {

class Button;
class Image;
class Text;

class SimulatedAdScreen : public Component {
public:
    enum class Kind { RewardedVideo, Interstitial };

    static constexpr const char* OBJECT_NAME = "SimulatedAndroidAd";
    static constexpr int SORT_ORDER = 30000;  // above every canvas of the game

    // Builds the screen on a new root object. onClose runs when the close button is clicked.
    static SimulatedAdScreen* Create(Kind kind, const std::string& posId, float totalSeconds,
                                     std::function<void()> onClose);

    Kind kind() const { return kind_; }
    // Shows the seconds left (rounded up) and the progress of the video.
    void SetSecondsLeft(float secondsLeft);
    Button* closeButton() const { return close_; }

    // Called when the object goes away, whoever destroys it.
    std::function<void()> onDestroyed;

protected:
    void OnDestroy() override;

private:
    void Build(const std::string& posId);

    Kind kind_ = Kind::RewardedVideo;
    float total_ = 5;
    int shownSeconds_ = -1;
    Text* countdown_ = nullptr;
    Text* hint_ = nullptr;
    Image* progress_ = nullptr;
    Image* ring_ = nullptr;
    Button* close_ = nullptr;
};

}  // namespace pinfall
