#!/usr/bin/env bash
# Drawing the real frame on the shipped path, at 1080x1920: the Game scene's render list (the main
# menu with its pulsing play button, level 1, level 50 at rest and with planks falling) drawn by the
# SDL backend three ways, each repairing only what changed where the renderer keeps its pixels:
#   memory    SDL's software renderer into memory (headless runs and screenshots),
#   software  a window of SDL's offscreen video driver drawn as the host draws a window without a
#             GPU (straight into the window's surface, then handed over),
#   gl        the same window with SDL's OpenGL renderer, through an EGL pbuffer: Mesa's llvmpipe
#             on a machine without a GPU (every frame drawn whole; a GPU's figure would be far lower).
# Only the backend's Draw is timed (with its present), not the game's frame.
#
#   bench/draw-frame.sh [BUILD]      # default build-rel (needs its bench/pinfall_bench)
#   DRAW_CPU=12 DRAW_MODES="memory gl" bench/draw-frame.sh
#
# Per case: time a frame, the allocations a steady Draw makes (operator new only; SDL's, FreeType's
# and Mesa's own mallocs are not counted) and the renderer that drew.
set -euo pipefail

build=${1:-build-rel}
bin=$build/bench/pinfall_bench
[[ -x $bin ]] || { echo "draw-frame: no $bin (cmake --build $build --target pinfall_bench)" >&2; exit 1; }
pin=()
if [[ -n ${DRAW_CPU:-} ]]; then pin=(taskset -c "$DRAW_CPU"); fi
filter='BM_DrawFrame/.*/w:1080/h:1920/whole:0'

for mode in ${DRAW_MODES:-memory software gl}; do
    echo "== $mode"
    case $mode in
        memory) env=() ;;
        software) env=(SDL_VIDEODRIVER=offscreen PINFALL_BENCH_WINDOW=1) ;;
        gl) env=(SDL_VIDEODRIVER=offscreen PINFALL_BENCH_WINDOW=1 SDL_RENDER_DRIVER=opengl) ;;
        *) echo "draw-frame: no mode $mode (memory, software, gl)" >&2; exit 1 ;;
    esac
    env "${env[@]}" "${pin[@]}" "$bin" --benchmark_filter="$filter" 2>/dev/null |
        awk '/^BM_DrawFrame/ {
            name = $1; sub(/\/w:1080.*/, "", name); sub(/^BM_DrawFrame\//, "", name)
            allocs = "?"; label = ""
            for (i = 1; i <= NF; ++i) {
                if ($i ~ /^allocations=/) { allocs = $i; sub(/^allocations=/, "", allocs) }
                if ($i ~ /^target_switches=/) { label = ""; for (j = i + 1; j <= NF; ++j) label = label " " $j }
            }
            printf "%-16s %8s %-3s a frame  allocations a steady frame: %-8s %s\n", name, $2, $3, allocs, label
        }'
done
