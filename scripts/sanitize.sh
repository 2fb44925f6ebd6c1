#!/usr/bin/env bash
# Builds the whole tree with clang under AddressSanitizer + UndefinedBehaviorSanitizer and runs
# every test; then under ThreadSanitizer, and runs every test again but the update check's:
# two MuPDF contexts at once, --jobs, the window's batch beside a preview, settings and the
# stoplist saved while read. Any report fails. Debian's Qt is not instrumented: its internal
# reports are suppressed (sanitizers/tsan.supp). The window hands data to its thread under
# locks the thread checker sees (window/common/window_thread.h), so its update notice runs
# here too; the core's update check tests, whose fetch hands data over inside Qt's own event
# loop and networking threads, run under ASan + UBSan only.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitizer-env.sh

run_suite() {  # build dir, sanitizers, window on/off, tests to leave out
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DINKVEIL_SANITIZE="$2" -DINKVEIL_WINDOW="$3" -DINKVEIL_BENCH=OFF >/dev/null
  cmake --build "$1" -j"$(nproc)" >/dev/null
  (cd "$1" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" ${4:+-E "$4"} \
    >ctest.log 2>&1) || {
    grep -E 'Failed|ERROR|WARNING: ThreadSanitizer|runtime error|SUMMARY' "$1/ctest.log" | head -40
    echo "sanitizer run $2 failed: see $1/ctest.log"
    return 1
  }
  grep -E 'tests passed' "$1/ctest.log"
}

echo "== address,undefined"
run_suite build-asan address,undefined ON
echo "== thread"
run_suite build-tsan thread ON '^UpdateCheck'

