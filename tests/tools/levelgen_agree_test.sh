#!/bin/sh
# levelgen agree DIR: the game and the stage model accept the same moves on every stage of DIR, and a
# model that sees the board otherwise is caught at the stage, the moves and the hole where they part.
#   levelgen_agree_test.sh LEVELGEN CONTENT_DIR [EVERY]
set -eu
levelgen=$1
content=$2
every=${3:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; cat "$work/out" "$work/err" 2>/dev/null; exit 1; }

"$levelgen" agree --every "$every" "$content/levels" >"$work/out" 2>"$work/err" || fail "the shipped stages differ"
tail -n 1 "$work/out" | grep -Eq '^agreed on ([0-9]+) of \1 stages$' || fail "no agreement line"
tail -n 1 "$work/out"

# One stage: a dot held at its centre, a free hole 1 to its right, a loose screw. The game takes a
# screw into that hole; a model whose dots are twice as wide sees the hole covered.
mkdir -p "$work/content/levels"
cp -r "$content/skins" "$content/game_data.json" "$work/content/"
cat >"$work/content/levels/level_001.json" <<'LEVEL'
{"stages": [{"holePositions": [{"hasScrew": true, "position": [0, 0, 0]},
                               {"hasScrew": false, "position": [1, 0, 0]},
                               {"hasScrew": true, "position": [-3, 3, 0]}],
             "planksData": [{"plankLayer": 0, "plankType": "Custom_shape_Dot", "position": [0, 0, 0],
                             "rotation": [0, 0, 0], "scale": [1, 1, 1], "screwsPositions": [[0, 0, 0]]}]}]}
LEVEL
"$levelgen" agree "$work/content/levels" >"$work/out" 2>"$work/err" || fail "the hand-made stage differs"
grep -q "^agreed on 1 of 1 stages$" "$work/out" || fail "the hand-made stage"
sed 's/"radius": 0.45/"radius": 0.9/' "$content/skins/plank_shapes.json" >"$work/wide.json"
if "$levelgen" agree --shapes "$work/wide.json" "$work/content/levels" >"$work/out" 2>"$work/err"; then
    fail "a model with wider dots agreed"
fi
grep -q "^level_001.json stage 0: at the start: hole 1 at (1.00, 0.00): the tap takes a screw yes, the stuck check yes, the model no; plank 0 (Custom_shape_Dot): game at (0.000, 0.000) 0.00 deg, model at (0.000, 0.000) 0.00 deg$" "$work/out" ||
    fail "the difference is not named"
grep -q "^agreed on 0 of 1 stages$" "$work/out" || fail "wrong summary"
echo "ok"
