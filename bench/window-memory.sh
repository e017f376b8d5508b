#!/usr/bin/env bash
# Resident memory of the game in a 1080x1920 window after a returning player has visited the main
# menu, the skin store, the settings page and a level (taps as a finger would make them), under its
# own Xvfb display (or $DISPLAY when set).
#
#   bench/window-memory.sh [BINARY]      # default build-rel/pinfall
#
# Prints VmRSS (resident now) and VmHWM (the most resident at any time) of the process, read from
# /proc a few seconds into the level.
set -euo pipefail

bin=${1:-build-rel/pinfall}
root=$(cd "$(dirname "$0")/.." && pwd)
[[ -x $bin ]] || { echo "window-memory: no program at $bin (build it: cmake --build build-rel)" >&2; exit 1; }

xvfb_pid=
game_pid=
data=$(mktemp -d)
log=$(mktemp)
cleanup() {
    if [[ -n $game_pid ]]; then kill "$game_pid" 2>/dev/null || true; fi
    if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$data" "$log"
}
trap cleanup EXIT

if [[ -z ${DISPLAY:-} ]]; then
    command -v Xvfb >/dev/null || { echo "window-memory: needs Xvfb (apt-get install xvfb) or a DISPLAY" >&2; exit 1; }
    for n in $(seq 141 190); do [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || break; done
    Xvfb ":$n" -screen 0 1200x2000x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
fi

SDL_AUDIODRIVER=dummy "$bin" --data-dir "$data" --content-dir "$root/content" --window 1080x1920 \
    --scene ShowMenu --tap "Skins Store Button@2" --tap "Close Button@4" --tap "Settings Button@6" \
    --tap "Close Button@8" --tap "Play Button@10" --seconds 20 >"$log" 2>&1 &
game_pid=$!
sleep 15
if ! kill -0 "$game_pid" 2>/dev/null; then
    echo "window-memory: the game ended early:" >&2
    cat "$log" >&2
    exit 1
fi
grep -E '^(VmRSS|VmHWM)' "/proc/$game_pid/status"
wait "$game_pid" || { echo "window-memory: the run failed:" >&2; cat "$log" >&2; exit 1; }
game_pid=
