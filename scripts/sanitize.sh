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
source scripts/stage-time.sh

build_tree() {  # build dir, sanitizers, window on/off
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DINKVEIL_SANITIZE="$2" -DINKVEIL_WINDOW="$3" -DINKVEIL_BENCH=OFF >/dev/null
  timed "$1 build" cmake --build "$1" -j"$(nproc)" >/dev/null
}

run_tests() {  # build dir, log name, ctest's own options
  local dir="$1" log="$2"
  shift 2
  (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@" >"$log" 2>&1)
}

failed() {  # build dir, log name, sanitizers
  grep -E 'Failed|ERROR|WARNING: ThreadSanitizer|runtime error|SUMMARY' "$1/$2" | head -40
  echo "sanitizer run $3 failed: see $1/$2"
  return 1
}

# ASan's slow unwinder, which the leak suppressions need (sanitizer-env.sh), makes each
# allocation several times dearer, and allocating is most of what the tests do: the suite took
# four times as long with it. So the suite runs with the fast unwinder, every other check
# as armed; a test whose only fault was a leak report runs again with full stacks, and passes
# only if each of its leaks is one that lsan.supp names. Any other failure fails at once.
run_address_suite() {  # build dir
  local status=0
  ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:malloc_context_size=30" \
    timed "$1 tests" run_tests "$1" ctest.log --output-junit fast-unwinder.xml || status=$?
  grep -E 'tests passed' "$1/ctest.log" || true
  if [ "$status" -ne 0 ]; then
    python3 scripts/leak-reports-only.py "$1/fast-unwinder.xml" "$1/ctest.log" >"$1/leak-reruns.txt" ||
      { cat "$1/leak-reruns.txt"; failed "$1" ctest.log address,undefined; return 1; }
    echo "$(wc -l <"$1/leak-reruns.txt") of them with a leak report alone: run again with full stacks"
    timed "$1 tests again" run_tests "$1" ctest-full-stacks.log --rerun-failed ||
      failed "$1" ctest-full-stacks.log address,undefined
    echo "passed: each leak they reported is one that lsan.supp names"
  fi
}

echo "== address,undefined"
build_tree build-asan address,undefined ON
run_address_suite build-asan
echo "== thread"
build_tree build-tsan thread ON
timed "build-tsan tests" run_tests build-tsan ctest.log -E '^UpdateCheck' ||
  failed build-tsan ctest.log thread
grep -E 'tests passed' build-tsan/ctest.log

