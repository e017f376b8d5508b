#!/usr/bin/env bash
# Sets everything up and starts the game window; extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target pinfall -j"$(nproc)"
exec build/pinfall "$@"
