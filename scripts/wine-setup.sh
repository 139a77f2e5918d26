#!/usr/bin/env bash
# Installs what running corvane.dll under Wine needs on a Debian machine (only what is missing, as root
# or through sudo) and, given a folder, makes a fresh Wine prefix in it: 32-bit, or 64-bit (which runs
# 64-bit and 32-bit programs, the latter through wine32).
#
#   bash scripts/wine-setup.sh                  # packages only
#   bash scripts/wine-setup.sh <prefix>         # packages, then a fresh 32-bit prefix in <prefix> (removed first)
#   bash scripts/wine-setup.sh <prefix> win64   # the same with a 64-bit prefix
set -euo pipefail

bash "$(dirname "$0")/install-packages.sh" wine wine32:i386 wine64 xvfb xauth imagemagick fonts-wine xdotool

if [ $# -ge 1 ]; then
  prefix=$1 arch=${2:-win32}
  case "$arch" in
    win32 | win64) ;;
    *) echo "wine-setup: unknown prefix architecture '$arch' (win32 or win64)" >&2; exit 2 ;;
  esac
  case "$prefix" in
    /*) ;;
    *) prefix=$PWD/$prefix ;;
  esac
  # Refuse anything but a folder of our own: the prefix is removed and made again.
  if [ -z "${prefix//\//}" ]; then
    echo "wine-setup: refusing prefix folder '$1'" >&2
    exit 2
  fi
  if [ -e "$prefix" ] && [ ! -f "$prefix/system.reg" ] && [ -n "$(ls -A "$prefix" 2>/dev/null)" ]; then
    echo "wine-setup: $prefix exists, is not empty and is not a Wine prefix; not removing it" >&2
    exit 2
  fi
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX=$prefix wineserver -w >/dev/null 2>&1 || true
  rm -rf "$prefix"
  mkdir -p "$prefix"
  # No Mono or Gecko installers, no dialogs, no debug chatter.
  WINEPREFIX=$prefix WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY='' \
    wineboot -i >/dev/null 2>&1
  WINEPREFIX=$prefix wineserver -w
  if [ ! -f "$prefix/system.reg" ] || [ ! -d "$prefix/drive_c/windows/system32" ]; then
    echo "wine-setup: wineboot did not make a prefix in $prefix" >&2
    exit 1
  fi
  if ! grep -q "^#arch=$arch" "$prefix/system.reg"; then
    echo "wine-setup: $prefix is not a $arch prefix" >&2
    exit 1
  fi
  echo "== fresh $arch Wine prefix: $prefix"
fi
