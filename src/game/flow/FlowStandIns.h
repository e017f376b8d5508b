#pragma once
// Temporary stand-ins that keep the game playable until the main menu and the result pages exist:
// the first frame starts the furthest level; a completed level moves on after 1 s; a failed level
// restarts after 1 s; the menu path reloads the furthest level. Each page issue deletes its part.
namespace pinfall::flow_stand_ins {

void OnFirstFrame();
// The level map arrives with the main menu; until then there is nothing to show or hide.
void ShowMap();
void HideMap();
void OpenMainMenu();
void OnLevelCompleted();
void OnLevelFailed();

}  // namespace pinfall::flow_stand_ins
