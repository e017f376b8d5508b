#!/bin/sh
# Records the sessions of this folder again (after a change to the content or the physics that
# alters how they play). Run from the repository root after building build/pinfall.
set -e
dir=tests/data/replays
record() {
    name=$1
    shift
    data=$(mktemp -d)
    build/pinfall --headless --data-dir "$data" --record "$dir/$name.json" "$@" >/dev/null
    rm -rf "$data"
}
record level-1-by-taps --autoplay --levels 1
record countdown-out-and-revive --autoplay --levels 3 --chaos 1 --ads watch
record booster-use --autoplay --levels 8 --boosters 1 --ads watch
