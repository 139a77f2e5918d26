#!/usr/bin/env bash
# Builds the Windows setup program with NSIS (makensis) from the two cross-builds: corvane.dll for
# 32-bit hosts (cmake/mingw-i686.cmake) and for 64-bit hosts (cmake/mingw-x86_64.cmake), and the
# default config.ini of installer/.
#
#   bash scripts/build-installer.sh <32-bit build dir> <64-bit build dir> [setup.exe]
#
# The setup program defaults to build-installer/corvane-<version>-setup.exe.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build32=$1 build64=$2
version=$(sed -n 's/^project(Corvane VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
output=${3:-$root/build-installer/corvane-$version-setup.exe}
case "$output" in
  /*) ;;
  *) output=$PWD/$output ;;
esac

bash "$root/scripts/install-packages.sh" nsis
# wine_arch_of: the architecture of a PE file.
# shellcheck source=tests/wine/common.sh
source "$root/tests/wine/common.sh"
for pair in "$build32/corvane.dll win32" "$build64/corvane.dll win64"; do
  read -r dll want <<<"$pair"
  got=$(wine_arch_of "$dll") || { echo "FAIL: $dll is missing or not a Windows DLL"; exit 1; }
  [ "$got" = "$want" ] || { echo "FAIL: $dll is built for $got, not $want"; exit 1; }
done

work=$(dirname "$output")/installer-files
mkdir -p "$work"
# With the CRLF line ends of Windows text files.
crlf() { sed 's/\r*$/\r/' "$1"; }
crlf "$root/installer/config.ini" >"$work/config.ini"
crlf "$root/LICENSE" >"$work/LICENSE.txt"
crlf "$root/docs/install-windows.md" >"$work/install-windows.txt"
# The notices of what the DLLs link in statically: the MinGW-w64 run-time (its C run-time start-up and
# support code) and GCC's run-time libraries (libgcc, libstdc++), as their Debian packages give them.
{
  echo "Corvane's DLLs are built with MinGW-w64 and GCC and carry parts of their run-time libraries,"
  echo "linked in statically. Their copyright and licence notices follow."
  for package in mingw-w64-i686-dev mingw-w64-x86-64-dev gcc-mingw-w64-base; do
    notice=/usr/share/doc/$package/copyright
    [ -f "$notice" ] || { echo "FAIL: $notice is missing (install $package)" >&2; exit 1; }
    printf '\n\n==== %s (%s) ====\n\n' "$package" "$(dpkg-query -W -f '${Version}' "$package" 2>/dev/null || echo unknown)"
    cat "$notice"
  done
} | crlf /dev/stdin >"$work/THIRD-PARTY-NOTICES.txt"
makensis -V2 -DVERSION="$version" -DDLL32="$(cd "$build32" && pwd)/corvane.dll" \
  -DDLL64="$(cd "$build64" && pwd)/corvane.dll" -DCONFIG="$work/config.ini" -DOUTFILE="$output" \
  -DLICENSE="$work/LICENSE.txt" -DNOTICES="$work/THIRD-PARTY-NOTICES.txt" -DGUIDE="$work/install-windows.txt" \
  "$root/installer/corvane.nsi"
echo "== $output ($(stat -c %s "$output") bytes)"
