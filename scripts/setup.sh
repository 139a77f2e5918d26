#!/usr/bin/env bash
# Installs what building and testing Corvane needs on a Debian machine, only where it is missing.
set -euo pipefail

packages=(cmake make g++ googletest libgtest-dev libgmock-dev cvs attr python3
          g++-mingw-w64-i686 binutils-mingw-w64-i686 ${CORVANE_EXTRA_PACKAGES:-})
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "== installing: ${missing[*]}"
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}" ||
    { "${as_root[@]}" apt-get update && "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; }
fi
