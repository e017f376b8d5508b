#!/usr/bin/env bash
# The host-frame benchmark: records a session of real play (a bot plays levels 41-46 through taps,
# with their complete pages, confetti, rewards and saves; 1080x1920 screen), then replays it through
# the desktop host three times: as recorded (the bot's run builds no render list: the game's own
# work), with the render list built and summed up every frame as a device's frame does but no
# pixels drawn (--list), and with every frame drawn by the SDL backend (SDL's software renderer into
# memory, --draw).
#
#   bench/host-frame.sh [BUILD]      # default build-rel (needs its bench/host_frame_bench)
#   HOST_FRAME_CPU=12,13 bench/host-frame.sh    # pinned to those cores (give it two: the save
#                                               # writer's thread would otherwise share the frame's)
set -euo pipefail

build=${1:-build-rel}
root=$(cd "$(dirname "$0")/.." && pwd)
for f in "$build/pinfall" "$build/bench/host_frame_bench"; do
    [[ -x $f ]] || { echo "host-frame: no $f (cmake --build $build --target pinfall host_frame_bench)" >&2; exit 1; }
done
pin=()
if [[ -n ${HOST_FRAME_CPU:-} ]]; then pin=(taskset -c "$HOST_FRAME_CPU"); fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/pinfall" --headless --window 1080x1920 --autoplay --levels 41-46 --ads watch \
    --content-dir "$root/content" --data-dir "$work/data" --record "$work/session.json" >/dev/null 2>&1
echo "== as recorded (no render list)"
"${pin[@]}" "$build/bench/host_frame_bench" "$work/session.json" 2>/dev/null | grep -v '^state hash'
echo "== render list built every frame, no pixels drawn"
"${pin[@]}" "$build/bench/host_frame_bench" "$work/session.json" --list 2>/dev/null | grep -v '^state hash'
echo "== every frame drawn"
"${pin[@]}" "$build/bench/host_frame_bench" "$work/session.json" --draw 2>/dev/null | grep -v '^state hash'
