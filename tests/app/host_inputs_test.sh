#!/bin/sh
# The host refuses options it cannot honour with a clear message and a non-zero exit, and autoplay
# never hangs: a failed store login is retried, and a run that cannot end gives up saying why.
#   host_inputs_test.sh PINFALL
set -u
pinfall=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
echo "plain text" >"$work/not-a-font.ttf"

# expect NAME PATTERN ARGS...: a non-zero exit whose output matches PATTERN (a data folder of the
# test's own unless ARGS name one).
expect() {
    name=$1 pattern=$2
    shift 2
    case " $* " in *" --data-dir "*) ;; *) set -- --data-dir "$work/data" "$@" ;; esac
    if "$pinfall" --headless "$@" >"$work/out" 2>&1; then
        echo "FAILED: $name: exit 0"; failed=1
    elif ! grep -q -- "$pattern" "$work/out"; then
        echo "FAILED: $name: no \"$pattern\" in:"; cat "$work/out"; failed=1
    fi
}

expect "missing font" 'cannot read the font file "/no/such/font.ttc"' --font /no/such/font.ttc
expect "font that is a folder" 'cannot read the font file' --font "$work"
expect "chaos nan" '--chaos: expected a number from 0 to 1, got nan' --autoplay --chaos nan
expect "seconds inf" '--seconds: expected a finite number above 0, got inf' --seconds inf
expect "not a font" '--font: ".*not-a-font.ttf" is not a font this game can use' --font "$work/not-a-font.ttf"
expect "unknown skin" '--skin: no board skin "no-such-skin"' --skin no-such-skin
expect "empty recording" '--record: expected a file, got an empty name' --record "" --frames 5
expect "empty replay" '--replay: expected a file, got an empty name' --replay ""
expect "unwritable recording" "record: cannot write $work/no/such/rec.json: No such file or directory" \
    --record "$work/no/such/rec.json" --frames 5
expect "empty data folder" '--data-dir: expected a folder, got an empty name' --data-dir ""
expect "levels without autoplay" '--levels: needs --autoplay' --levels 1-3
expect "chaos without autoplay" '--chaos: needs --autoplay' --chaos 0.5
expect "levels past the last" 'autoplay: gave up: level 100000 is past the last level' \
    --autoplay --levels 100000 --ads watch
expect "login that never works" 'gave up: the game did not start within 60 s of game time, waiting for the store login' \
    --autoplay --login fail --ads watch

# A second host on a data folder in use says which process holds it.
"$pinfall" --headless --data-dir "$work/held" --seconds 100000 >"$work/first" 2>&1 &
first=$!
for _ in $(seq 100); do
    [ -s "$work/held/pinfall.lock" ] && break
    sleep 0.1
done
expect "data folder in use" "the data folder $work/held is in use by process $first" --data-dir "$work/held"
kill "$first"
wait "$first" 2>/dev/null

# A recording is written as the run goes: killed, it leaves a prefix that replays and says so.
"$pinfall" --headless --data-dir "$work/killed" --record "$work/killed.json" --seconds 100000 >/dev/null 2>&1 &
recording=$!
for _ in $(seq 100); do
    [ -f "$work/killed.json" ] && [ "$(wc -l <"$work/killed.json")" -ge 5 ] && break
    sleep 0.1
done
kill -KILL "$recording"
wait "$recording" 2>/dev/null
if ! "$pinfall" --headless --replay "$work/killed.json" >"$work/out" 2>&1 || ! grep -q "ended early, after frame" "$work/out"; then
    echo "FAILED: a killed recording replays"; cat "$work/out"; failed=1
fi

# A login that fails once is retried and the level is played.
if ! "$pinfall" --headless --data-dir "$work/retry" --autoplay --levels 1 --login fail-once --ads watch \
    >"$work/out" 2>&1 || ! grep -q "autoplay: 1/1 levels completed" "$work/out"; then
    echo "FAILED: retry after a failed login"; cat "$work/out"; failed=1
fi
# A level file is read when its level is first needed: a broken one found then ends the run, named
# with the place of the problem, as a broken file at the start would.
content=$(cd "$(dirname "$0")/../../content" && pwd)
mkdir -p "$work/content/levels"
for part in "$content"/*; do [ "${part##*/}" = levels ] || ln -s "$part" "$work/content/"; done
cp "$content/levels/level_001.json" "$work/content/levels/"
sed 's/"Normal_size_[0-9]*"/"Normal_size_99"/' "$content/levels/level_002.json" >"$work/content/levels/level_002.json"
echo '{"levels": ["level_001.json", "level_002.json"]}' >"$work/content/levels/level_database.json"
expect "broken level when played" \
    "content: $work/content/levels/level_002.json: /stages/0/planksData/0/plankType: unknown plank type \"Normal_size_99\"" \
    --content-dir "$work/content" --autoplay --levels 1-2 --ads watch

[ $failed -eq 0 ] && echo ok
exit $failed
