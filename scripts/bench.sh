#!/usr/bin/env bash
# Installs what is needed, builds in Release, and runs the benchmark; prints its table.
# Arguments go to inkveil_bench (--repeat N, --no-corpus, --no-jobs, --only TEXT, --ocr-only,
# --no-ocr, --title-blocks-only, --no-title-blocks, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DINKVEIL_WINDOW=OFF >/dev/null
cmake --build build-release -j"$(nproc)" --target inkveil_bench redact_pdf >/dev/null
exec ./build-release/bench/inkveil_bench --work build-release/bench-work "$@"
