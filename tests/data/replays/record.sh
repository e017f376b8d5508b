#!/bin/sh
# Records the sessions of this folder again (after a change to the content or the physics that
# alters how they play). Run from the repository root after building build/pinfall.
set -e
dir=tests/data/replays
record() {
    # A run the bot does not finish (exit 1) is still a recording.
    name=$1
    shift
    data=$(mktemp -d)
    build/pinfall --headless --data-dir "$data" --record "$dir/$name.json" "$@" >/dev/null || true
    rm -rf "$data"
}
record level-1-by-taps --autoplay --levels 1
record countdown-out-and-revive --autoplay --levels 9 --chaos 1 --ads watch
record booster-use --autoplay --levels 8 --boosters 1 --ads watch
# The hint session was put together from taps (the bot does not ask for hints): the hint button,
# the hinted screw, the hinted hole. Recording its replay again renews it as long as the taps
# still land on them (check with --screenshot when the layout changed).
build/pinfall --headless --replay "$dir/hint-screw-then-hole.json" --record "$dir/hint.new" >/dev/null || true
mv "$dir/hint.new" "$dir/hint-screw-then-hole.json"
