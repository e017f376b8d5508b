#pragma once
// Calls the host makes on the game directly rather than through taps: the autoplay bot starts
// levels, adds lives, revives from the failed page, opens and closes pages and runs the countdown
// out. Each has a name and JSON arguments, so that a recorded session keeps it at its frame and a
// replay makes the same call again.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace pinfall {

// Tells the observer (a session recorder), then makes the call.
// False as RunHostAction.
bool HostAction(const std::string& name, const nlohmann::json& args = nlohmann::json::array());

// Makes the call only; false for a name no action has or arguments that do not fit it.
bool RunHostAction(const std::string& name, const nlohmann::json& args);

// What is wrong with a call (an unknown name, arguments of the wrong kind or out of their range);
// empty when it fits an action. Every action's arguments are listed once, beside RunHostAction.
std::string HostActionProblem(const std::string& name, const nlohmann::json& args);

// Sees every HostAction from now on; an empty function stops it.
void SetHostActionObserver(std::function<void(const std::string&, const nlohmann::json&)> observer);

}  // namespace pinfall
