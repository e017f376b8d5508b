#pragma once
// A fingerprint of where a game stands, for recorded sessions: two runs that end with the same hash
// ended in the same state. It covers every save record (level progress, coins, lives, boosters,
// hints, tutorials) and the board as it stands: the stage, and the pose of every plank and screw,
// rounded to a ten-thousandth of a board unit or degree so that a negative zero is no difference.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace pinfall {

// The state the hash is taken over, as JSON (a replay that ends elsewhere can show what differs).
nlohmann::json GameStateForHash();
std::uint64_t GameStateHash();
// The hash as 16 lower-case hexadecimal digits.
std::string GameStateHashText();

// FNV-1a over bytes: small, fast and the same on every machine.
std::uint64_t Fnv1a(const void* data, std::size_t size, std::uint64_t hash = 14695981039346656037ull);

}  // namespace pinfall
