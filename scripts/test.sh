#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test; then the same tests under the
# sanitizers and a bounded fuzzing run (scripts/sanitize.sh, scripts/fuzz.sh). Each stage
# says how long it took (HACKING.md, "The test command's time").
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stage-time.sh
bash scripts/install-deps.sh
# Line tables and function names are all that a failure's stack needs here; full debug info
# made up a quarter of the build's time on 2 cores.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
timed "plain build" cmake --build build -j"$(nproc)"
(cd build && timed "plain tests" env QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)")
bash scripts/sanitize.sh
bash scripts/fuzz.sh
