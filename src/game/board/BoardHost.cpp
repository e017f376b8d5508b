/*
 * Forwards board calls to one borrowed host pointer, tested at each call; reset it to null before
 * the host dies.
 */
#include "game/board/BoardHost.h"

namespace pinfall::board {

namespace {
IBoardHost* host = nullptr;
}  // namespace

void SetHost(IBoardHost* h) {
    host = h;
}
IBoardHost* Host() {
    return host;
}

const GameData& Settings() {
    static const GameData defaults;
    return host ? host->Settings() : defaults;
}

void PlankCleared() {
    if (host) host->PlankCleared();
}

}  // namespace pinfall::board
