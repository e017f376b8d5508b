#include "publisher/ChannelSDK.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace pinfall {

ChannelSDK* ChannelSDK::instance_ = nullptr;

void ChannelSDK::Awake() {
    if (instance_ && instance_ != this) Log::Warning("ChannelSDK: a second instance replaces the first");
    instance_ = this;
    gameObject()->DontDestroyOnLoad();
}

void ChannelSDK::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void ChannelSDK::Init(InitSuccessCallback onInitSuccess, InitFailureCallback onInitFailure) {
    (void)onInitFailure;
    // No channel here: nothing to log into, and the boot scene must not wait forever.
    Log::Info("ChannelSDK: no channel on this platform, login skipped");
    if (onInitSuccess) onInitSuccess();
}

void ChannelSDK::ExitGame() {
    Engine::Get().quitRequested = true;
}

}  // namespace pinfall
