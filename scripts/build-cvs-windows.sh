#!/usr/bin/env bash
# Builds the Windows CVS client that corvane.dll meets under Wine: CVS 1.12.13 from the archive in
# third_party/cvs/ (kept as it came), with the project's patch for MinGW-w64, as a 32-bit console
# program. The one 32-bit client serves both DLLs: a 64-bit IDE starts a 32-bit program like any other.
#
#   bash scripts/build-cvs-windows.sh [<folder>]     # <folder>/cvs.exe, default build-cvs-win
#
# The file list is the one the Windows project files of the sources name (cvsnt.dsp and the three
# library projects it links); the port's own windows-NT/config.h is the configuration, so no configure
# run is needed. A cvs.exe newer than the archive, the patch and this script is kept as it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-cvs-win}
case "$out" in /*) ;; *) out=$PWD/$out ;; esac
archive=$root/third_party/cvs/cvs-1.12.13-client-source.tar.xz
patch=$root/third_party/cvs/mingw-w64.patch
cc=i686-w64-mingw32-gcc

if [ -f "$out/cvs.exe" ] && [ "$out/cvs.exe" -nt "$archive" ] && [ "$out/cvs.exe" -nt "$patch" ] &&
  [ "$out/cvs.exe" -nt "$0" ]; then
  echo "== the Windows CVS client is built: $out/cvs.exe"
  exit 0
fi
command -v "$cc" >/dev/null || { echo "build-cvs-windows: $cc is missing (g++-mingw-w64-i686)" >&2; exit 1; }

src=$out/src
obj=$out/obj
rm -rf "$src" "$obj" "$out/cvs.exe"
mkdir -p "$src" "$obj"
tar -xJf "$archive" -C "$src" --strip-components=1
cd "$src"
# The Windows projects copy these four headers into place before they compile.
for h in alloca fnmatch getopt glob; do cp "lib/${h}_.h" "lib/$h.h"; done
# The port's stand-ins for these system headers are written for Microsoft's compiler (one stops the
# build with #error); MinGW-w64 has the real ones.
rm windows-NT/sys/types.h windows-NT/stdint.h windows-NT/stdbool.h
patch -p1 --batch --quiet <"$patch"

# dsp_sources <project file> <folder>: the C files a Windows project compiles, as paths from the top.
dsp_sources() {
  sed -n 's/^SOURCE=//p' "$1" | tr -d '"\r' | tr '\\' / | sed 's|^\./||' | grep '\.c$' |
    sed "s|^|$2|"
}
sources=$( {
  dsp_sources cvsnt.dsp ""
  dsp_sources lib/libcvs.dsp lib/
  dsp_sources diff/libdiff.dsp diff/
  dsp_sources zlib/libz.dsp zlib/
} )
[ "$(wc -l <<<"$sources")" -ge 140 ] || { echo "build-cvs-windows: the project files list too few sources" >&2; exit 1; }

# The sources are old C with many warnings of their own; they are not this project's to mend.
flags=(-O2 -w -std=gnu89 -DHAVE_CONFIG_H -DWIN32 -D_CONSOLE -DNDEBUG
  -Iwindows-NT -Ilib -Isrc -Izlib -Idiff)
export cc obj
printf '%s\n' $sources | xargs -P "$(nproc)" -I{} sh -c \
  'o="$obj/$(echo "$1" | tr / _).o"; '"$cc"' '"${flags[*]}"' -c "$1" -o "$o" || { echo "build-cvs-windows: $1 failed" >&2; exit 255; }' _ {}
objects=()
for s in $sources; do objects+=("$obj/$(echo "$s" | tr / _).o"); done
"$cc" -s -o "$out/cvs.exe.new" "${objects[@]}" -lws2_32 -ladvapi32
mv "$out/cvs.exe.new" "$out/cvs.exe"
echo "== the Windows CVS client: $out/cvs.exe"
