# The sanitizer trees (scripts/sanitize.sh) and the fuzzing tree (scripts/fuzz.sh), applied to
# every target.
if(INKVEIL_SANITIZE)
  add_compile_options(-fsanitize=${INKVEIL_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${INKVEIL_SANITIZE})
  # Tests that run the engine over much of the corpus take a share of it there.
  add_compile_definitions(INKVEIL_SANITIZED)
  # Sanitized code runs several times slower: its slowest tests take half the plain limit even
  # on a quiet machine, and a busy one must not fail them.
  set(INKVEIL_TEST_TIMEOUT 1200)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # These trees are built afresh for every run of the test command, which must fit a 2-core
    # machine. A report's stack needs file and line only: full debug info made up a third of the
    # compile time and most of the link time. -O1 is the level the sanitizers are made for
    # (later flags win, so these override the build type's -O2 -g).
    add_compile_options(-O1 -gline-tables-only)
    find_program(INKVEIL_LLD NAMES ld.lld)
    if(INKVEIL_LLD)
      add_link_options(-fuse-ld=lld)  # links the big instrumented programs several times faster
    endif()
  endif()
endif()

if(INKVEIL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)  # coverage for libFuzzer in every library
endif()
