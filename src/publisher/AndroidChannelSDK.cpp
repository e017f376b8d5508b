/*
 * Starts the store's channel SDK through the Android bridge and reports the login result to the
 * caller of Init. Init stores both callbacks and sends the store's parameters; the answer comes
 * back later through OnMessage, or at once as a failure when the bridge call fails. The exit and
 * leisure calls send no argument and expect no result here.
 */
#include "publisher/AndroidChannelSDK.h"

#include "engine/Log.h"
#include "publisher/BridgeCall.h"
#include "publisher/PlatformUtils.h"
#include "publisher/SecretMask.h"

namespace pinfall {

std::optional<nlohmann::ordered_json> AndroidChannelSDK::InitParams() const {
    // Only these two stores have a record; on others Init calls the bridge without an argument.
    if (PlatformUtils::IsOppoApp()) return ToJson(oppoParams);
    if (PlatformUtils::IsHonorApp()) return ToJson(honorParams);
    return std::nullopt;
}

void AndroidChannelSDK::Init(InitSuccessCallback onInitSuccess, InitFailureCallback onInitFailure) {
    // Stored before the bridge call, because the failure path below already reads them.
    _onInitSuccess = std::move(onInitSuccess);
    _onInitFailure = std::move(onInitFailure);
    const auto params = InitParams();
    // Masked for the log only; the argument below carries the real values.
    Log::Info("InitJson: {}", params ? MaskedDump(*params) : std::string("null"));
    std::optional<std::string> argument;
    if (params) argument = params->dump();
    if (!CallBridge(CLASS_NAME, INIT, argument)) {
        // Nobody will answer; say so now rather than leave the boot scene loading for ever.
        OnLoginFailure("the channel bridge is not available");
    }
}

void AndroidChannelSDK::ExitGame() {
    CallBridge(CLASS_NAME, EXIT_GAME, std::nullopt);
}

void AndroidChannelSDK::JumpLeisureSubject() {
    CallBridge(CLASS_NAME, JUMP_LEISURE_SUBJECT, std::nullopt);
}

void AndroidChannelSDK::OnLoginSuccess() {
    Log::Info("OnLoginSuccess");
    // A copy: the callback may start a new Init, which replaces the stored one.
    if (auto callback = _onInitSuccess) callback();
}

void AndroidChannelSDK::OnLoginFailure(const std::string& msg) {
    Log::Info("OnLoginFailure");
    // Copied for the same reason as in OnLoginSuccess. The stored callback is not cleared, so a
    // repeated message runs it again.
    if (auto callback = _onInitFailure) callback(msg);
}

bool AndroidChannelSDK::OnMessage(std::string_view method, std::string_view text) {
    if (method == "OnLoginSuccess") {
        OnLoginSuccess();
        return true;
    }
    if (method == "OnLoginFailure") {
        OnLoginFailure(std::string(text));
        return true;
    }
    return false;
}

}  // namespace pinfall
