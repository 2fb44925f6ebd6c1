#!/usr/bin/env bash
# Builds the platform layer's tests for Windows and runs them under wine; 77 when this machine
# has no mingw-w64 or wine, which the test command installs.
set -euo pipefail
build=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
wine=/usr/lib/wine/wine64
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || [ ! -x "$wine" ]; then
  echo "SKIP: mingw-w64 or wine64 is not installed"
  exit 77
fi
out="$build/windows-check"
export WINEPREFIX="$out/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The wine server would otherwise linger on, holding the output that ctest waits for.
trap '/usr/lib/wine/wineserver64 -k 2>/dev/null || true' EXIT
cmake -S "$here/windows" -B "$out" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/windows/mingw-w64.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" >/dev/null
cmake --build "$out" -j"$(nproc)" >/dev/null
cd "$out" && ctest --output-on-failure -V
