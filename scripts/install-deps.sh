#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need. Safe to run again.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake pkg-config \
  libmupdf-dev mupdf-tools libdeflate-dev \
  libmujs-dev libgumbo-dev libopenjp2-7-dev libjbig2dec0-dev libjpeg-dev \
  libharfbuzz-dev libfreetype-dev zlib1g-dev \
  libicu-dev nlohmann-json3-dev libcli11-dev \
  libtesseract-dev libleptonica-dev tesseract-ocr tesseract-ocr-eng tesseract-ocr-rus tesseract-ocr-heb \
  libgtest-dev libgmock-dev libbenchmark-dev \
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev qt6-translations-l10n \
  fonts-dejavu-core \
  poppler-utils qpdf python3 python3-pikepdf openssl ca-certificates \
  clang-14 libclang-rt-14-dev lld \
  googletest g++-mingw-w64-x86-64-posix wine64 \
  slurm-wlm munge >/dev/null
# A locale with a decimal comma, for the tests that numbers never follow the user's format.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO apt-get install -y -qq --no-install-recommends locales >/dev/null
  $SUDO localedef -i de_DE -c -f UTF-8 de_DE.UTF-8 || true
fi
