#!/usr/bin/env bash
# Installs what running corvane.dll under Wine needs on a Debian machine (only what is missing, as root
# or through sudo) and, given a folder, makes a fresh 32-bit Wine prefix in it.
#
#   bash scripts/wine-setup.sh            # packages only
#   bash scripts/wine-setup.sh <prefix>   # packages, then a fresh prefix in <prefix> (removed first)
set -euo pipefail

bash "$(dirname "$0")/install-packages.sh" wine wine32:i386 xvfb xauth imagemagick fonts-wine xdotool

if [ $# -ge 1 ]; then
  prefix=$1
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
  WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY='' \
    wineboot -i >/dev/null 2>&1
  WINEPREFIX=$prefix wineserver -w
  if [ ! -f "$prefix/system.reg" ] || [ ! -d "$prefix/drive_c/windows/system32" ]; then
    echo "wine-setup: wineboot did not make a prefix in $prefix" >&2
    exit 1
  fi
  if ! grep -q '^#arch=win32' "$prefix/system.reg"; then
    echo "wine-setup: $prefix is not a 32-bit prefix" >&2
    exit 1
  fi
  echo "== fresh 32-bit Wine prefix: $prefix"
fi
