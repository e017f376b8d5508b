#!/usr/bin/env bash
# CPU of the game process on still screens in a 1080x1920 window: the main menu, a board at rest
# and the pause page. Each scene runs in a window under its own Xvfb display (or $DISPLAY when set),
# warms up, then user + system time of the process is read from /proc over the measured seconds.
#
#   bench/idle-cpu.sh [BINARY] [SECONDS]      # default build-rel/pinfall, 10 s
#   IDLE_SCENES="ShowMenu Pause" bench/idle-cpu.sh
#
# Prints one line per scene: cores used (1.00 = one core busy), frames drawn and the renderer.
# Extra host options go in IDLE_ARGS (for example IDLE_ARGS="--window 540x960").
set -euo pipefail

bin=${1:-build-rel/pinfall}
seconds=${2:-10}
warmup=${IDLE_WARMUP:-6}
scenes=${IDLE_SCENES:-"ShowMenu ShowLevel5 Pause"}
root=$(cd "$(dirname "$0")/.." && pwd)
[[ -x $bin ]] || { echo "idle-cpu: no program at $bin (build it: cmake --build build-rel)" >&2; exit 1; }

xvfb_pid=
cleanup() {
    if [[ -n ${game_pid:-} ]]; then kill "$game_pid" 2>/dev/null || true; fi
    if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "${data:-}" "${log:-}"
}
trap cleanup EXIT

if [[ -z ${DISPLAY:-} ]]; then
    command -v Xvfb >/dev/null || { echo "idle-cpu: needs Xvfb (apt-get install xvfb) or a DISPLAY" >&2; exit 1; }
    # A display number nobody uses.
    for n in $(seq 91 140); do [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || break; done
    Xvfb ":$n" -screen 0 1200x2000x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
fi

tick=$(getconf CLK_TCK)
cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }

for scene in $scenes; do
    data=$(mktemp -d)
    log=$(mktemp)
    # shellcheck disable=SC2086
    SDL_AUDIODRIVER=dummy "$bin" --data-dir "$data" --content-dir "$root/content" --window 1080x1920 \
        --scene "$scene" --verbose ${IDLE_ARGS:-} >"$log" 2>&1 &
    game_pid=$!
    sleep "$warmup"
    if ! kill -0 "$game_pid" 2>/dev/null; then
        echo "idle-cpu: $scene: the game ended early:" >&2
        cat "$log" >&2
        exit 1
    fi
    a=$(cpu_of "$game_pid")
    sleep "$seconds"
    b=$(cpu_of "$game_pid")
    kill -INT "$game_pid"
    wait "$game_pid" || true
    game_pid=
    renderer=$(sed -n 's/.*host: \([^ ]*\) renderer.*/\1/p' "$log" | head -n 1)
    drawn=$(sed -n 's/.*frames drawn: \([0-9]*\).*/\1/p' "$log" | tail -n 1)
    awk -v a="$a" -v b="$b" -v t="$tick" -v s="$seconds" -v sc="$scene" -v r="$renderer" -v d="${drawn:-?}" \
        'BEGIN { printf "%-12s %.3f cores over %d s  (renderer %s, frames drawn in the run: %s)\n", sc, (b - a) / t / s, s, r, d }'
    rm -rf "$data" "$log"
done
