#pragma once
// The channel SDK on Android: calls the Android-side class com.nuvix.ovrel.SDKBridge and receives its
// login reports as engine messages to the object "ChannelSDK" ("OnLoginSuccess", "OnLoginFailure").
// The channel parameters are set by the boot scene from content/publisher.json.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "publisher/ChannelParams.h"
#include "publisher/ChannelSDK.h"

namespace pinfall {

class AndroidChannelSDK : public ChannelSDK {
public:
    static constexpr const char* CLASS_NAME = "com.nuvix.ovrel.SDKBridge";
    static constexpr const char* INIT = "init";
    static constexpr const char* EXIT_GAME = "exitGame";
    static constexpr const char* JUMP_LEISURE_SUBJECT = "jumpLeisureSubject";

    OppoParams oppoParams;
    HonorParams honorParams;

    // Keeps both callbacks (replacing those of an earlier Init) and starts the login. Exactly one of
    // them answers, later, through OnLoginSuccess or OnLoginFailure; when the bridge cannot be called
    // the failure callback is called at once.
    void Init(InitSuccessCallback onInitSuccess, InitFailureCallback onInitFailure) override;
    void ExitGame() override;
    void JumpLeisureSubject() override;

    // Reports from the Android side.
    void OnLoginSuccess();
    void OnLoginFailure(const std::string& msg);
    bool OnMessage(std::string_view method, std::string_view text) override;

    // The init argument of this build: oppoParams on Oppo, else honorParams on Honor, else none.
    std::optional<nlohmann::ordered_json> InitParams() const;

private:
    InitSuccessCallback _onInitSuccess;
    InitFailureCallback _onInitFailure;
};

}  // namespace pinfall
