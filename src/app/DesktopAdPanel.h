#pragma once
// The screen on which the JVM side's desktop store plays its adverts (--bridge jvm with --ads ask):
// the simulated side's panel (SimulatedAdScreen), opened by a message from the store's Java thread as
// a store SDK opens its own activity, and closed by its close button or when the countdown runs out.
// A rewarded video's end goes back to the store (DesktopStore.panelClosed) as "true" when it ran to
// its end, "false" when closed early; the store then sends the close report. The countdown runs on
// unscaled time, as the simulated side's does.
//
// It lives on the object "DesktopAdPanel", which survives scene loads.
#include <string>
#include <string_view>

#include "engine/Object.h"

namespace pinfall {

class SimulatedAdScreen;

class DesktopAdPanel : public Component {
public:
    static constexpr const char* OBJECT_NAME = "DesktopAdPanel";

    // Creates the object with its panel component; seconds: the length of every advert.
    static DesktopAdPanel* Create(float seconds);

    explicit DesktopAdPanel(float seconds) : seconds_(seconds) {}
    bool OnMessage(std::string_view method, std::string_view text) override;
    SimulatedAdScreen* screen() const { return screen_; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Open(bool rewarded, const std::string& posId);
    void Finish(bool watchedToEnd);
    void RemoveScreen();
    float SecondsLeft() const;

    float seconds_;
    SimulatedAdScreen* screen_ = nullptr;
    bool rewarded_ = false;
    double endsAt_ = 0;
};

}  // namespace pinfall
