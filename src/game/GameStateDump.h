#pragma once
// A JSON picture of the running game for tools and tests that cannot read pixels (the host's
// --dump-state FILE writes one at exit): an object of named fields, each filled by its provider when
// the dump is taken, in the order they were added. A provider answers null for a part of the game
// that is not running (no level loaded, no lives service).
//
// The game's fields are listed in GameStateDump() (GameStateDump.cpp): a subsystem that wants to be
// seen adds one Add line there. The README lists the fields.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace pinfall {

class StateDump {
public:
    using Provider = std::function<nlohmann::ordered_json()>;

    // Adds a field; a second provider for a name replaces the first, keeping its place.
    StateDump& Add(std::string name, Provider provider);
    nlohmann::ordered_json Collect() const;

private:
    std::vector<std::pair<std::string, Provider>> fields_;
};

// Every field of the game: scene, pages, popups, level, lives, coins, boosters, tutorials, skins,
// language.
StateDump GameStateDump();

}  // namespace pinfall
