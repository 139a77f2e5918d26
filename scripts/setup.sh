#!/usr/bin/env bash
# Installs what building and testing Corvane needs on a Debian machine, only where it is missing.
set -euo pipefail
bash "$(dirname "$0")/install-packages.sh" cmake make g++ googletest libgtest-dev libgmock-dev cvs attr python3 strace \
  g++-mingw-w64-i686 binutils-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 nsis
