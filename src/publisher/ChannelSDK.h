#pragma once
// The channel (app store) SDK as the game sees it: one instance on the object "ChannelSDK" of the boot
// scene, registered as Instance() when it wakes and kept across scene loads. This base class is the
// build for platforms without a channel: ExitGame ends the application (the engine's quit request),
// JumpLeisureSubject does nothing, and Init reports success at once, as there is no login to wait for.
// AndroidChannelSDK talks to the Android side.
#include <functional>
#include <string>

#include "engine/Object.h"

namespace pinfall {

inline constexpr const char* CHANNEL_SDK_OBJECT_NAME = "ChannelSDK";

class ChannelSDK : public Component {
public:
    using InitSuccessCallback = std::function<void()>;
    using InitFailureCallback = std::function<void(const std::string&)>;

    // The registered instance; null before the boot scene and after it is destroyed.
    static ChannelSDK* Instance() { return instance_; }

    virtual void Init(InitSuccessCallback onInitSuccess, InitFailureCallback onInitFailure);
    virtual void ExitGame();
    virtual void JumpLeisureSubject() {}

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static ChannelSDK* instance_;
};

}  // namespace pinfall
