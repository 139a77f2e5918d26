#!/usr/bin/env bash
# Installs what building and testing Corvane needs on a Debian machine, only where it is missing.
set -euo pipefail
bash "$(dirname "$0")/install-packages.sh" cmake make g++ googletest libgtest-dev libgmock-dev cvs attr python3 strace \
  openssh-server openssh-client socat patch \
  g++-mingw-w64-i686 binutils-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 nsis
# The fuzz targets (scripts/fuzz.sh): clang with its libFuzzer and sanitizer run-times.
bash "$(dirname "$0")/install-packages.sh" clang libclang-rt-14-dev
