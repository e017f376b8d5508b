#pragma once
// The boot scene's controller (scene "Init"). On its first frame it starts the channel login and
// initialises the advert SDK; when the login succeeds it opens the scene "Game" and preloads an
// interstitial and then a rewarded advert; when it fails it shows the retry button, which starts
// over. loading and retry are objects of the boot scene, not owned.
#include <memory>
#include <string>

#include "engine/Object.h"

namespace pinfall {

class InitScene : public Component {
public:
    static constexpr const char* GAME_SCENE = "Game";

    GameObject* loading = nullptr;  // the loading indicator
    GameObject* retry = nullptr;    // the retry button; its click calls OnRetryButtonClicked

    void InitSDK();
    void OnInitSuccess();
    void OnInitFailure(const std::string& msg);
    void OnRetryButtonClicked();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // Static: when the scene loads at once (outside a frame) this component is gone before they run.
    static void StartGame();
    static void PreloadAd();
    static void Show(GameObject* obj, bool shown);

    // The login callbacks outlive this scene inside ChannelSDK; they hold this token weakly and do
    // nothing once the scene is gone (a late or repeated report from the Android side).
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace pinfall
