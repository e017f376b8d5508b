#!/bin/sh
# The autoplay bot reaches its levels as a player does: on a fresh data folder through the first
# level's tutorial and the level-complete page's next button, later from the menu's map; the
# recorded sessions hold its taps and no direct level load.
#   autoplay_pages_test.sh PINFALL
set -eu
pinfall=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; cat "$work/out" 2>/dev/null; exit 1; }

"$pinfall" --headless --autoplay --levels 1-3 --ads watch --data-dir "$work/data" --record "$work/first.json" \
    >"$work/out" 2>&1 || fail "levels 1-3"
grep -q "^autoplay: 3/3 levels completed$" "$work/out" || fail "levels 1-3 not completed"
if grep -q "directly" "$work/out" || grep -q '"LoadLevel"' "$work/first.json"; then fail "a level was loaded directly"; fi

# Level 2 again, from the menu: its slot on the map lies under the play button until the map is dragged.
"$pinfall" --headless --autoplay --levels 2 --ads watch --data-dir "$work/data" --record "$work/again.json" \
    >"$work/out" 2>&1 || fail "level 2 from the map"
grep -q "^autoplay: 1/1 levels completed$" "$work/out" || fail "level 2 not completed"
if grep -q "directly" "$work/out" || grep -q '"LoadLevel"' "$work/again.json"; then fail "level 2 was loaded directly"; fi

# A level no player has reached yet is loaded directly, and the run says so.
"$pinfall" --headless --autoplay --levels 8 --ads watch --data-dir "$work/fresh" >"$work/out" 2>&1 || fail "level 8"
grep -q "^autoplay: level 8 cannot be reached through the pages now; loading it directly$" "$work/out" ||
    fail "no word about the direct load"
echo "ok"
