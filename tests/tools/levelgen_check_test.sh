#!/bin/sh
# levelgen check DIR: the plank shapes come from DIR's own content folder (or --shapes), never
# silently from the checkout's, and the level files are rewritten whole.
#   levelgen_check_test.sh LEVELGEN CONTENT_DIR
set -eu
levelgen=$1
content=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; cat "$work/out" "$work/err" 2>/dev/null; exit 1; }

levels="$work/content/levels"
mkdir -p "$levels"
cp "$content/levels/level_001.json" "$content/levels/level_002.json" "$levels/"
printf '{"levels": ["level_001.json", "level_002.json"]}\n' > "$levels/level_database.json"

# No shapes beside the folder: a clear refusal, not the checkout's shapes.
if "$levelgen" check "$levels" >"$work/out" 2>"$work/err"; then fail "checked without shapes"; fi
grep -q "has no plank shapes beside it" "$work/err" || fail "no word about the missing shapes"

# The folder's own shapes, which lack the planks the levels use.
mkdir -p "$work/content/skins"
printf '{"shapes": []}\n' > "$work/content/skins/plank_shapes.json"
if "$levelgen" check "$levels" >"$work/out" 2>"$work/err"; then fail "checked against shapes without the planks"; fi
grep -q 'level_001.json: /stages/0/planksData/0/plankType: plank type ".*" has no shape' "$work/err" ||
    fail "the missing shape is not named with file and path"

# --shapes wins; the files are written back whole and nothing is left beside them.
"$levelgen" check --shapes "$content/skins/plank_shapes.json" "$levels" >"$work/out" 2>"$work/err" ||
    fail "the shipped shapes did not check"
grep -q "checked 2 levels: 2 solvable, 0 invalid" "$work/out" || fail "wrong summary"
if ls "$levels" | grep -q '\.tmp$'; then fail "a temporary file was left"; fi
"$levelgen" check --dry-run --shapes "$content/skins/plank_shapes.json" "$levels" >"$work/out" 2>"$work/err" ||
    fail "the written files do not check again"
echo "ok"
