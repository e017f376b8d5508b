#pragma once
// Temporary stand-ins that keep the game playable until the main menu exists: the first frame
// starts the furthest level and the menu path reloads it. The main menu deletes this file.
namespace pinfall::flow_stand_ins {

void OnFirstFrame();
// The level map arrives with the main menu; until then there is nothing to show or hide.
void ShowMap();
void HideMap();
void OpenMainMenu();

}  // namespace pinfall::flow_stand_ins
