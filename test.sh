#!/usr/bin/env bash
# Sets everything up, builds and runs every test. Exits non-zero on any failure.
#   ./test.sh              builds into build/ and runs the tests there
#   ./test.sh --sanitize   the same with AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/
#                          (no benchmarks there)
set -euo pipefail
cd "$(dirname "$0")"

build=build
# Unoptimised: the tests run in seconds either way, and it builds in about half the time.
config=(-DCMAKE_BUILD_TYPE=Debug)
case "${1:-}" in
  "") ;;
  --sanitize)
    build=build-asan
    # Unoptimised (with assertions): it builds in less than half the time of an optimised
    # sanitizer build, and the tests still run in seconds.
    config=(-DCMAKE_BUILD_TYPE=Debug -DPINFALL_SANITIZE=ON -DPINFALL_BENCH=OFF)
    # Any report fails the test that caused it; leaks are reported too.
    export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
    ;;
  *)
    echo "usage: $0 [--sanitize]" >&2
    exit 2
    ;;
esac

scripts/install-deps.sh
cmake -S . -B "$build" "${config[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
