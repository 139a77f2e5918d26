#!/usr/bin/env bash
# Builds the Windows setup program with NSIS (makensis) from the two cross-builds: corvane.dll for
# 32-bit hosts (cmake/mingw-i686.cmake) and for 64-bit hosts (cmake/mingw-x86_64.cmake), the default
# config.ini of installer/, and the Windows CVS client (scripts/build-cvs-windows.sh, built into
# build-cvs-win unless CORVANE_WINDOWS_CLIENT names a cvs.exe), which the setup offers with its licence.
#
#   bash scripts/build-installer.sh <32-bit build dir> <64-bit build dir> [setup.exe]
#
# The setup program defaults to build-installer/corvane-<version>-setup.exe. Beside it goes
# cvs-1.12.13-windows-source.tar: the client's source archive, the patch and the script it is built
# with, which the GPL asks to be offered with the client.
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
# wine_arch_of: the architecture of a PE file; windows_client: the client built from third_party/cvs/.
# shellcheck source=tests/wine/common.sh
source "$root/tests/wine/common.sh"
for pair in "$build32/corvane.dll win32" "$build64/corvane.dll win64"; do
  read -r dll want <<<"$pair"
  got=$(wine_arch_of "$dll") || { echo "FAIL: $dll is missing or not a Windows DLL"; exit 1; }
  [ "$got" = "$want" ] || { echo "FAIL: $dll is built for $got, not $want"; exit 1; }
done

client=${CORVANE_WINDOWS_CLIENT:-}
if [ -z "$client" ]; then
  windows_client
  client=$wincvs
fi
[ "$(wine_arch_of "$client" 2>/dev/null)" = win32 ] || { echo "FAIL: $client is missing or not a 32-bit program"; exit 1; }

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
# The client's corresponding source, beside the setup, and what the client's folder tells of it.
source_tar=cvs-1.12.13-windows-source.tar
tar -cf "$(dirname "$output")/$source_tar" -C "$root" third_party/cvs scripts/build-cvs-windows.sh
tar -xJOf "$root/third_party/cvs/cvs-1.12.13-client-source.tar.xz" cvs-1.12.13/COPYING | crlf /dev/stdin >"$work/COPYING.txt"
crlf /dev/stdin >"$work/SOURCE.txt" <<EOF
cvs.exe in this folder is CVS 1.12.13, the Concurrent Versions System's command-line client, built
for Windows with MinGW-w64 by the Corvane project. CVS is free software: you may redistribute it
and/or modify it under the terms of the GNU General Public License, version 2 or later, which
COPYING.txt in this folder holds. It comes with no warranty.

Its source code is in $source_tar, published beside the Corvane setup program that
installed it: the CVS 1.12.13 source archive as it came (trimmed to what the client needs), the
patch the Windows build applies, and the script that builds it (scripts/build-cvs-windows.sh).
The same files are in Corvane's own source tree, in third_party/cvs/. Whoever gave you this setup
program gives you that source on request, under the terms of the GPL.
EOF
makensis -V2 -DVERSION="$version" -DDLL32="$(cd "$build32" && pwd)/corvane.dll" \
  -DDLL64="$(cd "$build64" && pwd)/corvane.dll" -DCONFIG="$work/config.ini" -DOUTFILE="$output" \
  -DLICENSE="$work/LICENSE.txt" -DNOTICES="$work/THIRD-PARTY-NOTICES.txt" -DGUIDE="$work/install-windows.txt" \
  -DCLIENT="$(cd "$(dirname "$client")" && pwd)/$(basename "$client")" -DCLIENT_LICENSE="$work/COPYING.txt" \
  -DCLIENT_SOURCE="$work/SOURCE.txt" \
  "$root/installer/corvane.nsi"
echo "== $output ($(stat -c %s "$output") bytes)"
