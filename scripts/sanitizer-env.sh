# Sanitizer settings shared by the sanitizer test runs and the fuzzing; sourced, not run.
# Any report ends the process with a failure.
sanitizer_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/sanitizers"
# fast_unwind_on_malloc=0: MuPDF is built without frame pointers, and the leak suppressions
# match its frames, which only the slow unwinder sees.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0:malloc_context_size=30"
export LSAN_OPTIONS="suppressions=$sanitizer_dir/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$sanitizer_dir/tsan.supp"
