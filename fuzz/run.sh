#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz/ (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for SECONDS (default 300), two at a time. Each starts from the inputs kept in
# tests/data/fuzz/<target>/ and grows its own corpus in build-fuzz/corpus/<target>/; a crashing input
# lands in build-fuzz/crashes/<target>/ and the run's log in build-fuzz/<target>.log.
#   fuzz/run.sh [SECONDS] [TARGET...]      targets: level_file content_file save_file bridge_report
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-300}
shift || true
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  targets=(level_file content_file save_file bridge_report)
fi

scripts/install-deps.sh --fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPINFALL_FUZZ=ON \
  -DPINFALL_TESTS=OFF -DPINFALL_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
# The longest input each target may grow to: room for a big level or content file, a save with
# many records, a long script of reports.
max_len() {
  case $1 in
    level_file | content_file) echo 65536 ;;
    save_file) echo 16384 ;;
    *) echo 8192 ;;
  esac
}
run() {
  local t=$1
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/crashes/$t"
  local dict=()
  [[ -f "fuzz/$t.dict" ]] && dict=(-dict="fuzz/$t.dict")
  # Saves grow to many records at once instead of creeping up from the seeds' sizes.
  local len=()
  [[ $t == save_file ]] && len=(-len_control=0)
  "build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -max_len="$(max_len "$t")" \
    -artifact_prefix="build-fuzz/crashes/$t/" "${dict[@]}" "${len[@]}" \
    "build-fuzz/corpus/$t" "tests/data/fuzz/$t" >"build-fuzz/$t.log" 2>&1
}

failed=0
pids=()
names=()
for t in "${targets[@]}"; do
  run "$t" &
  pids+=($!)
  names+=("$t")
  # Two at a time.
  if [[ ${#pids[@]} -eq 2 ]]; then
    wait "${pids[0]}" || { echo "fuzz: ${names[0]} found a crash (see build-fuzz/${names[0]}.log)"; failed=1; }
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || { echo "fuzz: ${names[$i]} found a crash (see build-fuzz/${names[$i]}.log)"; failed=1; }
done
for t in "${targets[@]}"; do
  echo "fuzz: $t: $(grep -E '^(stat::number_of_executed_units|Done)' "build-fuzz/$t.log" | tr '\n' ' ')"
done
exit $failed
