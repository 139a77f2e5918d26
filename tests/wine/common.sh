# What both Wine scripts share: the cross-build they run, and the checks they make of what a session
# printed and of the files it left. Each check counts in $checks, each failure in $failures; $out names
# the output file of the last session. Needs $root, the repository folder.
failures=0
checks=0
out=

# use_build <folder or ""> <target>...: $build becomes the given cross-build folder, or, without one,
# build-wine (32-bit) or build-wine64 (CORVANE_WINE_ARCH=win64) after the targets are cross-built into
# it. $arch becomes the Wine prefix architecture that the build's corvane.dll needs (win32 or win64),
# $objdump the MinGW-w64 objdump that reads it.
use_build() {
  if [ -n "$1" ]; then
    build=$(cd "$1" && pwd)
  else
    shift
    local toolchain=mingw-i686
    build=$root/build-wine
    if [ "${CORVANE_WINE_ARCH:-win32}" = win64 ]; then
      toolchain=mingw-x86_64
      build=$root/build-wine64
    fi
    echo "== cross-build into $build"
    if ! cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DCORVANE_TESTS=OFF >/dev/null ||
      ! cmake --build "$build" -j"$(nproc)" --target "$@" >/dev/null; then
      echo "FAIL: the cross-build failed"
      exit 1
    fi
  fi
  arch=$(wine_arch_of "$build/corvane.dll") || { echo "FAIL: $build/corvane.dll is not a Windows DLL"; exit 1; }
  objdump=i686-w64-mingw32-objdump
  [ "$arch" = win32 ] || objdump=x86_64-w64-mingw32-objdump
}

# wine_arch_of <PE file>: win32 for an i386 program or DLL, win64 for an x86-64 one (from the machine
# field of its PE header).
wine_arch_of() {
  local pe
  pe=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')
  case $(od -An -tx2 -j"$((${pe:-0} + 4))" -N2 "$1" 2>/dev/null | tr -d ' ') in
    014c) echo win32 ;;
    8664) echo win64 ;;
    *) return 1 ;;
  esac
}

# What Wine's launcher prints when it could not start a program at all, as it now and then does under
# load ("ShellExecuteEx failed: Internal error"); nothing of the program ran, so the run may be made
# again.
wine_start_failure='ShellExecuteEx failed'
# wine_not_started <output file>: the output is of such a start.
wine_not_started() { grep -q "$wine_start_failure" "$1" 2>/dev/null; }

# wine_try <seconds> <output file> <windows program> <args...>: runs the program under Wine (stopped
# after <seconds>), its merged output in the file, then waits for the server so that the next program
# finds it gone; a program Wine could not start is started again, at most three times. The status is
# the program's.
wine_try() {
  local seconds=$1 output=$2 status
  shift 2
  for _ in 1 2 3; do
    status=0
    timeout -k 10 "$seconds" wine "$@" >"$output" 2>&1 </dev/null || status=$?
    wineserver -w
    [ "$status" -ne 0 ] && wine_not_started "$output" || break
  done
  return "$status"
}

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# step <name>: the output lines of one step of the last session, from "echo -- <name>" to the next
# "-- " marker.
step() {
  tr -d '\r' <"$out" | awk -v want="-- $1" '$0 == want {on = 1; next} /^-- / {on = 0} on'
}

# expect_not <step> <text>: the text must not appear in the output of that step.
expect_not() {
  checks=$((checks + 1))
  if step "$1" | grep -qF -- "$2"; then fail "step '$1' shows what it must not: $2"; fi
}

# expect <step> <line>...: each line must appear, as a whole line without its leading spaces, in the
# output of that step.
expect() {
  local name=$1
  shift
  local text
  text=$(step "$name" | sed 's/^ *//')
  for line in "$@"; do
    checks=$((checks + 1))
    if ! grep -qxF -- "$line" <<<"$text"; then
      fail "step '$name' lacks the line: $line"
      echo "    its output was:"
      sed 's/^/    | /' <<<"$text"
    fi
  done
}

expect_file() {
  checks=$((checks + 1))
  [ -e "$1" ] || fail "missing: $1"
}

expect_no_file() {
  checks=$((checks + 1))
  [ ! -e "$1" ] || fail "still there: $1"
}

# Files and revisions as the repository and the working copy hold them.
head_revision() { sed -n 's/^head[[:space:]]*\([0-9.]*\);.*/\1/p' "$repo/$1,v" | head -1; }
# expect_head <file> <revision>: the head revision of the repository's <file>,v.
expect_head() {
  checks=$((checks + 1))
  local got=
  [ -f "$repo/$1,v" ] && got=$(head_revision "$1")
  [ "$got" = "$2" ] || fail "repository file $1,v: head revision '${got:-none}', expected $2"
}

# Hidden the way Wine keeps DOS attributes: the hex text in user.DOSATTRIB has the 0x2 bit.
is_hidden() {
  local value
  value=$(getfattr --only-values -n user.DOSATTRIB "$1" 2>/dev/null | tr -d '\0') || return 1
  [[ $value =~ ^0x[0-9a-fA-F]+$ ]] && (((value & 2) != 0))
}

# Writable by its mode bits (the tests may run as root, who can write any file): how Wine shows a
# file without the read-only attribute.
has_write_bits() { [ -n "$(find "$1" -maxdepth 0 -perm /222 2>/dev/null)" ]; }

# windows_client: builds (once) the Windows CVS client from third_party/cvs/ and sets $wincvs to its
# cvs.exe. Every Wine run uses this client; the stand-in only where a test needs a fault or an answer
# the real client cannot give.
windows_client() {
  if ! bash "$root/scripts/build-cvs-windows.sh" "$root/build-cvs-win" >/dev/null; then
    echo "FAIL: the Windows CVS client did not build (scripts/build-cvs-windows.sh)"
    exit 1
  fi
  wincvs=$root/build-cvs-win/cvs.exe
}

# start_holder <hold-dll.exe> <dll>: a host process that keeps the DLL loaded (both Windows paths), as
# a running IDE keeps its provider, until stop_holder deletes the marker C:\holding of $drive;
# $holder_pid is its process. Returns once the DLL is loaded; a holder that could not load it fails.
holder_pid=
start_holder() {
  rm -f "$drive/holding"
  timeout -k 5 200 wine "$1" "$2" 'C:\holding' >"$work/hold.out" 2>&1 </dev/null &
  holder_pid=$!
  for _ in $(seq 600); do [ -e "$drive/holding" ] || ! kill -0 "$holder_pid" 2>/dev/null && break; sleep 0.05; done
  checks=$((checks + 1))
  [ -e "$drive/holding" ] || fail "the holder did not load the DLL: $(cat "$work/hold.out")"
}
stop_holder() {
  rm -f "$drive/holding"
  [ -z "$holder_pid" ] || wait "$holder_pid" 2>/dev/null || true
  holder_pid=
}

# free_port: a port of 127.0.0.1 that nothing listens on at this moment.
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
