#pragma once
// Scenes that open the real game and play a short script, for screenshots of states that take a
// while to reach by hand, as a returning player: "ShowMenu", "ShowLevel1".."ShowLevel5" (the board of that level), "ShowComplete1"..
// "ShowComplete5" (its complete page), "ShowFailed", "ShowLowTime" (the clock under ten seconds),
// "ShowStageClear" and "ShowPauseQuit" (the pause page's quit question).
namespace pinfall {

class SceneManager;
struct PublisherConfig;

void RegisterShowcaseGameScenes(SceneManager& scenes, const PublisherConfig& publisher);

}  // namespace pinfall
