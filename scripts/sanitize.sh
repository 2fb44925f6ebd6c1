#!/usr/bin/env bash
# Builds the whole tree with clang under AddressSanitizer + UndefinedBehaviorSanitizer and runs
# every test, then under ThreadSanitizer and runs every test again (the threaded ones are the
# point: two contexts at once, --jobs, the window's batch beside a preview). Any report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitizer-env.sh

run_suite() {  # build dir, sanitizers
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DINKVEIL_SANITIZE="$2" -DINKVEIL_BENCH=OFF >/dev/null
  cmake --build "$1" -j"$(nproc)" >/dev/null
  (cd "$1" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" >ctest.log 2>&1) || {
    grep -E 'Failed|ERROR|WARNING: ThreadSanitizer|runtime error|SUMMARY' "$1/ctest.log" | head -40
    echo "sanitizer run $2 failed: see $1/ctest.log"
    return 1
  }
  grep -E 'tests passed' "$1/ctest.log"
}

echo "== address,undefined"
run_suite build-asan address,undefined
echo "== thread"
run_suite build-tsan thread
