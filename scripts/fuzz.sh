#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each on its seeds. Fails on any
# crash, leak, hang, out-of-memory or sanitizer report; what broke is kept in
# build-fuzz/artifacts/. By default each target makes a fixed number of runs from a fixed
# random seed, so that a run that passed once passes again on the same code (the test command
# must not fail by chance); INKVEIL_FUZZ_SECONDS=N explores for N seconds a target instead.
# The random seed is INKVEIL_FUZZ_SEED (default 1; 0 lets libFuzzer pick one).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${INKVEIL_FUZZ_SECONDS:-}"
seed="${INKVEIL_FUZZ_SEED:-1}"
build=build-fuzz
targets=(fuzz_redact_file fuzz_load_terms fuzz_load_config fuzz_binary_text fuzz_plan_document)

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DINKVEIL_SANITIZE=address,undefined -DINKVEIL_FUZZ=ON -DINKVEIL_WINDOW=OFF \
  -DINKVEIL_BENCH=OFF >/dev/null
source scripts/stage-time.sh
timed "$build build" cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" fuzz_seeds >/dev/null

# Seeds: the fixture drawings and texts, the odd corpus files when present, and every input
# that once broke a target (kept in fuzz/regressions/, replayed by the test suites as well).
seeds="$build/seeds"
rm -rf "$seeds" "$build/corpus" "$build/artifacts" "$build/logs"
mkdir -p "$build/artifacts" "$build/logs"
"$build/fuzz/fuzz_seeds" "$seeds"
if [ -d ../shared/corpus/odd ]; then cp ../shared/corpus/odd/*.pdf "$seeds/pdf/"; fi
for kind in pdf terms config binary plan; do
  if [ -d "fuzz/regressions/$kind" ]; then cp fuzz/regressions/"$kind"/* "$seeds/$kind/" 2>/dev/null || true; fi
done

source scripts/sanitizer-env.sh

seed_dir() {
  case "$1" in
    fuzz_redact_file) echo "$seeds/pdf" ;;
    fuzz_load_terms) echo "$seeds/terms" ;;
    fuzz_load_config) echo "$seeds/config" ;;
    fuzz_binary_text) echo "$seeds/binary" ;;
    fuzz_plan_document) echo "$seeds/plan" ;;
  esac
}

# The loop runs with ASan's fast unwinder, which stops at MuPDF's frames, so the leak
# suppressions for MuPDF cannot match there: the drawing target checks leaks afterwards, when
# every input it kept is replayed once with full stacks (and every other report armed).
full_asan="$ASAN_OPTIONS"
loop_leaks() { if [ "$1" = fuzz_redact_file ]; then echo 0; else echo 1; fi; }

# Runs per target in the default, repeatable mode: about a minute each on one core.
fixed_runs() {
  case "$1" in
    fuzz_redact_file) echo 4000 ;;
    fuzz_load_terms) echo 150000 ;;
    fuzz_load_config) echo 60000 ;;
    fuzz_binary_text) echo 60000 ;;
    fuzz_plan_document) echo 60000 ;;
  esac
}
budget() {
  if [ -n "$seconds" ]; then echo "-max_total_time=$seconds -seed=$seed"; else echo "-runs=$(fixed_runs "$1") -seed=$seed"; fi
}

fuzz_start=$SECONDS
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target"
  ASAN_OPTIONS="halt_on_error=1:detect_leaks=$(loop_leaks "$target")" "$build/fuzz/$target" $(budget "$target") -timeout=20 \
    -rss_limit_mb=4096 -max_len=65536 -detect_leaks="$(loop_leaks "$target")" \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
    "$build/corpus/$target" "$(seed_dir "$target")" >"$build/logs/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
total=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  status=0
  wait "${pids[$i]}" || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$target.log" | tail -1)
  total=$((total + ${runs:-0}))
  if [ "$status" -eq 0 ]; then
    # Every kept input and seed once more, with full stacks and the leak check at exit.
    mapfile -t inputs < <(find "$build/corpus/$target" "$(seed_dir "$target")" -type f)
    ASAN_OPTIONS="$full_asan" "$build/fuzz/$target" -timeout=60 -rss_limit_mb=4096 \
      -artifact_prefix="$build/artifacts/$target-replay-" \
      "${inputs[@]}" >"$build/logs/$target.replay.log" 2>&1 || status=$?
  fi
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "FUZZ FAIL $target (status $status): see $build/logs/$target*.log"
    grep -h -E 'ERROR|SUMMARY|fuzz check failed|runtime error' "$build/logs/$target"*.log | head -20 || true
  else
    echo "fuzz $target: ${runs:-0} runs, ${#inputs[@]} inputs replayed, no failure"
  fi
done
echo "== $build runs: $((SECONDS - fuzz_start)) s"
found=$(find "$build/artifacts" -type f | wc -l)
echo "fuzzing: $total runs in total, $found failing inputs (${seconds:+${seconds}s per target}${seconds:-fixed runs}, seed $seed)"
if [ "$failed" -ne 0 ] || [ "$found" -ne 0 ]; then exit 1; fi
