#pragma once
// Scenes that show one piece of the game on its own, for screenshots and for looking at a widget
// without playing to it: `pinfall --scene NAME --headless --screenshot FILE`.
namespace pinfall {

class SceneManager;
struct PublisherConfig;

void RegisterShowcaseScenes(SceneManager& scenes, const PublisherConfig& publisher);

}  // namespace pinfall
