#pragma once
// The publisher's scenes. "Init" is the boot scene: the channel and advert SDK objects (created on
// the first boot only, as they outlive it), a loading indicator, a retry button and InitScene, which
// opens "Game" once the channel login has succeeded. "Launch" holds only a Launcher that opens
// "Init". The game registers "Game" itself.
#include <functional>

#include "engine/Scene.h"
#include "publisher/PublisherConfig.h"

namespace pinfall {

inline constexpr const char* INIT_SCENE = "Init";
inline constexpr const char* LAUNCH_SCENE = "Launch";

// Registers "Init" and "Launch". The parameters are copied into the scene builder. onBoot, when given,
// runs first every time the boot scene is built (the game creates its modules there when a wipe of
// all local data has taken them away).
void RegisterPublisherScenes(SceneManager& scenes, const PublisherConfig& config,
                             std::function<void()> onBoot = {});

// Creates the objects "ChannelSDK" and "AdSDK" in the active scene, unless they exist already: the
// Android implementations with the given parameters on Android, the do-nothing facades elsewhere.
// They move to the surviving objects as they wake.
void EnsurePublisherSDKs(const PublisherConfig& config);

}  // namespace pinfall
