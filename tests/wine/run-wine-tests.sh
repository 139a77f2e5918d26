#!/usr/bin/env bash
# Runs the real corvane.dll under Wine: a fresh prefix of the DLL's architecture (32-bit, or 64-bit for
# the x86-64 build), the DLL with scc-host.exe and the Windows CVS client built from
# third_party/cvs/ (scripts/build-cvs-windows.sh) in C:\Program Files\Corvane, a config.ini beside the
# DLL naming a fresh local repository on a drive path (C:\repository), then scc-host sessions whose
# output is checked line by line, and the provider's registry keys imported and read back. The test
# stand-in cvs-standin.exe (Debian's cvs run through Wine) serves only where a run needs an answer the
# real client cannot give: the exact output of the pipe tests, and the dialect of the client the
# provider was first written for (through the client wrapper).
#
#   bash tests/wine/run-wine-tests.sh              # cross-builds into build-wine first
#   CORVANE_WINE_ARCH=win64 bash tests/wine/run-wine-tests.sh   # the x86-64 build, into build-wine64
#   bash tests/wine/run-wine-tests.sh <build dir>  # takes an existing cross-build (either) as it is
#
# CORVANE_WINE_KEEP=1 keeps the work folder (prefix, repository, session outputs) for a look.
# CORVANE_WINE_VERBOSE=1 prints every session's whole output.
#
# Wine sessions run one at a time with the server waited for in between, and every check reads output:
# a broken Wine can run nothing and still exit 0, so a session whose end marker is missing fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
started=$(date +%s)

bash "$root/scripts/setup.sh"
bash "$root/scripts/wine-setup.sh"

# shellcheck source=tests/wine/common.sh
source "$root/tests/wine/common.sh"
use_build "${1:-}" corvane scc-host cvs-run cvs-standin client-probe ide-probe end-process
dll=$build/corvane.dll
host=$build/tools/scc-host/scc-host.exe
runner=$build/tools/cvs-run/cvs-run.exe
standin=$build/tests/wine/cvs-standin.exe
client_probe=$build/tests/wine/client-probe.exe
ide_probe=$build/tests/wine/ide-probe.exe
windows_client
ender=$build/tests/wine/end-process.exe
for f in "$dll" "$host" "$runner" "$standin" "$client_probe" "$ide_probe" "$ender" "$wincvs"; do
  [ -f "$f" ] || { echo "FAIL: $f is missing (build it first)"; exit 1; }
done

# The DLL must run with nothing beside it but config.ini: its imports are Windows system DLLs and
# msvcrt only (no MinGW run-time DLL), and it exports the 31 interface names.
bash "$root/scripts/check-exports.sh" dll "$dll"
system_dlls='^(kernel32|user32|gdi32|advapi32|shell32|shlwapi|ole32|oleaut32|comctl32|comdlg32|msvcrt)\.dll$'
for imported in $("$objdump" -p "$dll" | awk '/DLL Name:/ {print $3}'); do
  if ! tr '[:upper:]' '[:lower:]' <<<"$imported" | grep -qE "$system_dlls"; then
    echo "FAIL: corvane.dll imports $imported, which is neither a Windows system DLL nor msvcrt"
    exit 1
  fi
done

work=$(mktemp -d /tmp/corvane-wine-XXXXXX)
cleanup() {
  WINEPREFIX=$work/prefix wineserver -k >/dev/null 2>&1 || true
  if [ "${CORVANE_WINE_KEEP:-0}" = 1 ]; then echo "== kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# Headless: no message box or dialog can wait for a person (they return at once without a display).
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
bash "$root/scripts/wine-setup.sh" "$WINEPREFIX" "$arch" >/dev/null
drive=$WINEPREFIX/drive_c
# Installed where a user would put it; the space in the path also goes through the client's command line.
install=$drive/Program\ Files/Corvane
win_install='C:\Program Files\Corvane'
# The repository on a drive of the prefix, as a Windows user has it: the DLL and its client name it
# C:\repository; the checks here read it (and another user commits to it) by its Linux path.
repo=$drive/repository
win_repo='C:\repository'
mkdir -p "$install" "$drive/sessions" "$drive/work"
cp "$dll" "$host" "$runner" "$install/"
cp "$wincvs" "$install/cvs.exe"
cp "$standin" "$install/cvs-standin.exe"
cp "$ender" "$install/end-process.exe"
cvs -d "$repo" init
printf '[CVS]\r\nCVSCMD=%s\\cvs.exe\r\nCVSROOT=%s\r\n' "$win_install" "$win_repo" >"$install/config.ini"
# The stand-in's client, where a step runs it: the wrapper that gives Debian's cvs the dialect of the
# client the provider was first written for.
export CORVANE_UNIX_CVS=$root/tests/fixtures/cvs-wrapper.sh


# wine_run <name> <windows program> <args...>: one Wine program, its merged output in $work/<name>.out,
# then the server is waited for so that the next program finds it gone.
wine_run() {
  local name=$1
  shift
  out=$work/$name.out
  local status=0
  # A program that waits for a person (there is none) is stopped after two minutes, or after
  # $wine_timeout seconds where a step sets it.
  wine_try "${wine_timeout:-120}" "$out" "$@" || status=$?
  echo "$status" >"$work/$name.status"
  if [ "${CORVANE_WINE_VERBOSE:-0}" = 1 ]; then
    echo "---- $name (exit $status)"
    cat "$out"
  fi
}

# session <name>: an scc-host script from standard input, run against the DLL. The script's last line
# prints an end marker; without it the session did not run to its end.
session() {
  local name=$1
  { cat; echo "echo end of session $name"; } >"$drive/sessions/$name.txt"
  wine_run "$name" "$win_install\\scc-host.exe" "$win_install\\corvane.dll" --script "C:\\sessions\\$name.txt"
  checks=$((checks + 1))
  if ! tr -d '\r' <"$out" | grep -qx "end of session $name"; then
    fail "session $name did not run to its end (Wine ran nothing or scc-host stopped); its output:"
    sed 's/^/    /' "$out"
    return 0
  fi
  echo "== session $name ran"
}





echo "== Wine $(wine --version), prefix $WINEPREFIX"

# ---------------------------------------------------------------------------------------------------
# The client and the pipes, through cvs-run.exe: a repository made by the Windows client, then listed.
wine_run cvs-run-init "$win_install\\cvs-run.exe" "$win_install\\cvs.exe" 'C:\second' 'C:\work' init
checks=$((checks + 1))
if grep -qx 'exit code: 0' <(tr -d '\r' <"$out") && [ -f "$drive/second/CVSROOT/history" ]; then
  echo "== cvs-run init made a repository"
else
  fail "cvs-run init did not make a repository in C:\\second; its output:"
  sed 's/^/    /' "$out"
fi
wine_run cvs-run-ls "$win_install\\cvs-run.exe" "$win_install\\cvs.exe" 'C:\second' 'C:\work' rls
checks=$((checks + 1))
if tr -d '\r' <"$out" | grep -qx 'exit code: 0' && tr -d '\r' <"$out" | grep -qx 'CVSROOT'; then
  echo "== cvs-run rls listed the repository through the Windows client"
else
  fail "cvs-run ls did not list the repository; its output:"
  sed 's/^/    /' "$out"
fi
# A failing client run: its exit code and its message both reach the provider's side.
wine_run cvs-run-fail "$win_install\\cvs-run.exe" "$win_install\\cvs.exe" 'C:\second' 'C:\work' \
  'checkout -N no-such-module'
checks=$((checks + 1))
if tr -d '\r' <"$out" | grep -qx 'exit code: 1' && grep -q "cannot find module .no-such-module'" "$out"; then
  echo "== cvs-run passed a failing run's exit code and message"
else
  fail "cvs-run of a failing checkout; its output:"
  sed 's/^/    /' "$out"
fi

# A large output: a client that prints 1,000,000 bytes (numbered lines) through the stand-in, many
# times the pipe's size, while the provider reads it. Every byte must arrive, once and in order. (The
# stand-in runs a Linux program of the test's own here: an output known to the byte.)
cat >"$work/big-client" <<'BIG'
#!/bin/sh
# 125000 lines of 8 bytes each: 1,000,000 bytes.
seq -f '%07g' 0 124999
BIG
chmod +x "$work/big-client"
seq -f '%07g' 0 124999 >"$work/big-expected"
CORVANE_UNIX_CVS=$work/big-client wine_run cvs-run-big "$win_install\\cvs-run.exe" "$win_install\\cvs-standin.exe" \
  "$drive/second" 'C:\work' ls
checks=$((checks + 1))
# Read from files, not through a pipe into grep -q, which would stop its writer half-way.
tr -d '\r' <"$out" >"$work/big-all"
sed -n '/^output:$/,$p' "$work/big-all" | tail -n +2 >"$work/big-got"
if grep -qx 'exit code: 0' "$work/big-all" && [ "$(stat -c %s "$work/big-expected")" -eq 1000000 ] &&
  cmp -s "$work/big-expected" "$work/big-got"; then
  echo "== cvs-run read a client's 1,000,000-byte output whole and in order"
else
  fail "cvs-run of a 1,000,000-byte output: got $(stat -c %s "$work/big-got") bytes, $(cmp "$work/big-expected" "$work/big-got" 2>&1 | head -1); its output begins:"
  head -5 "$out" | sed 's/^/    /'
fi

# A remote repository, reached through the client/server protocol over a "remote shell" that runs the
# server command here: CVS_RSH must reach the client, and -z compression is used on this path. (The
# stand-in runs the Linux client here, which can start this Linux remote shell; the Windows client
# meets a real sshd in tests/wine/run-wine-remote.sh.)
cat >"$work/rsh" <<'RSH'
#!/bin/sh
# Called as: rsh [-l user] host command...; runs the command here.
while [ $# -gt 0 ]; do
  case "$1" in
    -l) shift 2 ;;
    -*) shift ;;
    *) break ;;
  esac
done
shift
exec sh -c "$*"
RSH
chmod +x "$work/rsh"
CVS_RSH=$work/rsh wine_run cvs-run-remote "$win_install\\cvs-run.exe" "$win_install\\cvs-standin.exe" \
  ":ext:localhost:$drive/second" 'C:\work' ls
checks=$((checks + 1))
if tr -d '\r' <"$out" | grep -qx 'exit code: 0' && tr -d '\r' <"$out" | grep -qx 'CVSROOT' &&
  grep -q -- '-z 9' "$out"; then
  echo "== cvs-run ls listed a remote repository (CVS_RSH, -z 9)"
else
  fail "cvs-run ls of :ext:localhost:$drive/second; its output:"
  sed 's/^/    /' "$out"
fi

# ---------------------------------------------------------------------------------------------------
session identity <<'EOF'
echo -- version
version
echo -- init
init
echo -- uninit
uninit
EOF
expect version 'SccGetVersion: 1.2 (0x00010002)'
expect init 'SccInitialize: SCC_OK (0)' 'provider name: Corvane' 'capabilities: 0xDFFF96FF'
# The Windows client is recognised by its --version answer, as Debian's is on Linux.
checks=$((checks + 1))
step init | sed 's/^ *//' | grep -qx 'client: GNU CVS 1\.12\.13.*' || fail "scc-host's init does not name the Windows client as GNU CVS 1.12.13"
expect uninit 'SccUninitialize: SCC_OK (0)'

# ---------------------------------------------------------------------------------------------------
# A new project: created in the repository by the open, files added, checked out and in.
proj=$drive/work/app
mkdir -p "$proj/sub"
printf 'int main() { return 0; }\n' >"$proj/main.cpp"
printf 'notes\n' >"$proj/sub/readme.txt"
printf 'int extra;\n' >"$proj/extra.cpp"
# Bytes that a text-mode client would change: CR LF, LF alone, and 0x1A, which ends a text file for
# the Windows C run-time (a binary file stored as text is cut there).
printf '\x00\x01\x02binary\r\n\x1a\nend\xff' >"$proj/logo.bin"
cp "$proj/logo.bin" "$work/logo.bin.original"
# A folder whose CVS folder is not hidden belongs to something else.
mkdir -p "$drive/work/foreign/CVS"
session project <<'EOF'
echo -- open foreign
open foreign C:\work\foreign
echo -- open unknown
open app C:\work\app
echo -- open create
open app C:\work\app create
echo -- status before add
status C:\work\app\main.cpp C:\work\app\sub\readme.txt
echo -- add
add -m "first files" C:\work\app\main.cpp:text C:\work\app\sub\readme.txt:text C:\work\app\logo.bin:binary
echo -- add needing the file type dialog
add C:\work\app\extra.cpp
echo -- status after add
status C:\work\app\main.cpp C:\work\app\sub\readme.txt C:\work\app\logo.bin C:\work\app\nothere.cpp C:\work\app\extra.cpp
echo -- checkout
checkout C:\work\app\main.cpp
echo -- status checked out
status C:\work\app\main.cpp
echo -- edit
write C:\work\app\main.cpp int main() { return 1; }\r\n
echo -- status modified
status C:\work\app\main.cpp
echo -- checkin
checkin -m "return one" C:\work\app\main.cpp
echo -- status checked in
status C:\work\app\main.cpp
echo -- advanced question
advanced get ask
echo -- advanced question of rename
advanced rename ask
echo -- advanced without a screen
advanced get
echo -- get with a foreign record
advanced get foreign
get C:\work\app\main.cpp
advanced get forget
echo -- close
close
EOF
expect "open foreign" 'SccOpenProject: SCC_E_INITIALIZEFAILED (-1)'
expect "open unknown" 'SccOpenProject: SCC_E_UNKNOWNPROJECT (-2)'
expect "open create" 'SccOpenProject: SCC_OK (0)' "auxiliary path: $win_repo"
expect "status before add" 'SccQueryInfo: SCC_OK (0)' '0x0000 NOTCONTROLLED  C:\work\app\main.cpp'
expect add 'SccAdd: SCC_OK (0)'
# Without a display the Specify file type dialog cannot end with OK: the add stops before it runs.
expect "add needing the file type dialog" 'SccAdd: SCC_I_OPERATIONCANCELED (2)'
expect "status after add" 'SccQueryInfo: SCC_OK (0)' '0x0001 CONTROLLED  C:\work\app\main.cpp' \
  '0x0000 NOTCONTROLLED  C:\work\app\extra.cpp' \
  '0x0001 CONTROLLED  C:\work\app\sub\readme.txt' '0x0001 CONTROLLED  C:\work\app\logo.bin' \
  '0x0000 NOTCONTROLLED  C:\work\app\nothere.cpp'
expect checkout 'SccCheckout: SCC_OK (0)'
expect "status checked out" '0x1003 CONTROLLED|CHECKEDOUT|OUTBYUSER  C:\work\app\main.cpp'
expect "status modified" '0x1803 CONTROLLED|CHECKEDOUT|MODIFIED|OUTBYUSER  C:\work\app\main.cpp'
expect checkin 'SccCheckin: SCC_OK (0)'
expect "status checked in" '0x0001 CONTROLLED  C:\work\app\main.cpp'
# The Advanced button's question, its dialog without a screen (cancelled: nothing made), and a record
# the provider did not make, refused before the client runs.
expect "advanced question" 'SccGetCommandOptions: SCC_I_ADV_SUPPORT (1)'
expect "advanced question of rename" 'SccGetCommandOptions: SCC_E_OPNOTSUPPORTED (-14)'
expect "advanced without a screen" 'SccGetCommandOptions: SCC_I_OPERATIONCANCELED (2)' 'record: none'
expect "get with a foreign record" 'SccGet: SCC_E_NONSPECIFICERROR (-15)' \
  '| The options the IDE passed were not made by Corvane for this command in this session; nothing was done'
expect close 'SccCloseProject: SCC_OK (0)'
expect_file "$proj/CVS/Entries"
expect_file "$repo/app"
# The initial import ignores every file with "-I *": had the "*" been expanded into the folder's file
# names on its way to the client, the import would have brought the files in on its vendor branch.
checks=$((checks + 1))
! grep -rlq InitialImport "$repo/app" 2>/dev/null || fail "the initial import brought files into the repository"
checks=$((checks + 1))
is_hidden "$proj/CVS" || fail "the project's CVS folder is not hidden after the open"
expect_head app/main.cpp 1.2
expect_head app/sub/readme.txt 1.1
expect_head app/logo.bin 1.1
expect_no_file "$repo/app/extra.cpp,v"
checks=$((checks + 1))
grep -q '^expand[[:space:]]*@b@;' "$repo/app/logo.bin,v" 2>/dev/null || fail "app/logo.bin,v is not stored as binary (-kb)"
# What the repository holds, as another user's client gets it: the binary file byte for byte, the text
# file that the Windows editor wrote with CR LF with LF.
checks=$((checks + 1))
cvs -Q -d "$repo" checkout -p app/logo.bin >"$work/logo.bin.stored" 2>/dev/null || true
cmp -s "$work/logo.bin.original" "$work/logo.bin.stored" ||
  fail "app/logo.bin did not reach the repository whole: $(cmp "$work/logo.bin.original" "$work/logo.bin.stored" 2>&1)"
checks=$((checks + 1))
[ "$(cvs -Q -d "$repo" checkout -p app/main.cpp 2>/dev/null | od -An -c | tr -s ' ')" = "$(printf 'int main() { return 1; }\n' | od -An -c | tr -s ' ')" ] ||
  fail "app/main.cpp, written with CR LF, is not stored with LF"
# The user's own copy of the binary file is as it was.
checks=$((checks + 1))
cmp -s "$work/logo.bin.original" "$proj/logo.bin" || fail "the working copy's logo.bin changed"
checks=$((checks + 1))
! has_write_bits "$proj/main.cpp" || fail "main.cpp is still writable after the check-in"

# ---------------------------------------------------------------------------------------------------
# An existing module, imported by another user through the Linux client, checked out by the user with
# the Windows client (visible CVS folders, Entries with CR LF, CVS\Root a drive path), then driven
# through the DLL.
mkdir -p "$work/import/sub"
printf 'line 1\nline 2\nline 3\nline 4\nline 5\n' >"$work/import/a.c"
printf 'first line\n' >"$work/import/notes.txt"
printf '#pragma once\n' >"$work/import/sub/c.h"
printf '\x89PNG\x00\x01' >"$work/import/img.bin"
(cd "$work/import" && cvs -Q -d "$repo" import -W "*.bin -k 'b'" -m "lib start" lib vendor start)
(cd "$drive/work" && wine_run checkout-lib "$win_install\\cvs.exe" -Q -r -d "$win_repo" checkout lib)
lib=$drive/work/lib
checks=$((checks + 1))
[ -f "$lib/sub/c.h" ] || { fail "the Windows client's checkout of lib wrote no files; its output:"; sed 's/^/    /' "$work/checkout-lib.out"; }
printf 'not controlled\n' >"$lib/sub/local.txt"
# A copy of that working copy whose CVS\Root files name the same repository in another spelling.
cp -a "$lib" "$drive/work/lib-respelled"
find "$drive/work/lib-respelled" -path '*/CVS/Root' -exec sh -c 'printf "%s\r\n" "$1" >"$2"' _ ':local:c:\REPOSITORY\' {} \;
# A copy whose sub folder holds a link back to the folder above it, which its Entries name as a folder.
cp -a "$lib" "$drive/work/lib-loop"
ln -s .. "$drive/work/lib-loop/sub/up"
printf 'D/up////\r\n' >>"$drive/work/lib-loop/sub/CVS/Entries"

session workcopy <<'EOF'
echo -- open
open lib C:\work\lib
echo -- status
status C:\work\lib\a.c C:\work\lib\notes.txt C:\work\lib\sub\c.h C:\work\lib\img.bin C:\work\lib\SUB\C.H C:\work\lib\sub\local.txt C:\work\lib\sub
echo -- populate
populate dir C:\work\lib
echo -- checkout
checkout C:\work\lib\a.c
echo -- status out
status C:\work\lib\a.c
echo -- undo
undo C:\work\lib\a.c
echo -- status undone
status C:\work\lib\a.c
echo -- checkout notes
checkout C:\work\lib\notes.txt
write C:\work\lib\notes.txt first line\nsecond line\n
echo -- diff changed
diff contents C:\work\lib\notes.txt
echo -- diff same
diff contents C:\work\lib\sub\c.h
echo -- diff uncontrolled
diff contents C:\work\lib\sub\local.txt
echo -- checkin notes
checkin -m "notes: a second line, path a\b kept" C:\work\lib\notes.txt
echo -- status notes
status C:\work\lib\notes.txt
echo -- history
history C:\work\lib\notes.txt
echo -- remove
remove C:\work\lib\img.bin
echo -- status removed
status C:\work\lib\img.bin
echo -- checkin removed
checkin -m "image dropped" C:\work\lib\img.bin
echo -- rename notes
rename C:\work\lib\notes.txt C:\work\lib\doc\txt\notes.txt
echo -- status renamed
status C:\work\lib\doc\txt\notes.txt C:\work\lib\notes.txt
echo -- rename uncontrolled
rename C:\work\lib\sub\local.txt C:\work\lib\sub\local2.txt
rename C:\work\lib\sub\local2.txt C:\work\lib\sub\local.txt
echo -- folder status
dirstatus C:\work\lib C:\work\lib\doc C:\work\lib\sub C:\work\nowhere
echo -- edit for conflict
checkout C:\work\lib\a.c
write C:\work\lib\a.c line 1\nline 2\nline 3\nline 4\nline 5 changed here\n
echo -- close
close
echo -- open respelled
open lib C:\work\lib-respelled
close
echo -- open loop
open lib C:\work\lib-loop
echo -- status loop
status C:\work\lib-loop\a.c C:\work\lib-loop\sub\c.h C:\work\lib-loop\sub\up\a.c
close
EOF
expect open 'SccOpenProject: SCC_OK (0)'
expect status 'SccQueryInfo: SCC_OK (0)' '0x0001 CONTROLLED  C:\work\lib\a.c' \
  '0x0001 CONTROLLED  C:\work\lib\notes.txt' '0x0001 CONTROLLED  C:\work\lib\sub\c.h' \
  '0x0001 CONTROLLED  C:\work\lib\img.bin' '0x0001 CONTROLLED  C:\work\lib\SUB\C.H' \
  '0x0000 NOTCONTROLLED  C:\work\lib\sub\local.txt' '0x0000 NOTCONTROLLED  C:\work\lib\sub'
expect populate 'SccPopulateList: SCC_OK (0)' 'populate: add C:\work\lib\a.c [0x0001 CONTROLLED]' \
  'populate: add C:\work\lib\sub\c.h [0x0001 CONTROLLED]'
expect_not populate 'local.txt'
expect checkout 'SccCheckout: SCC_OK (0)'
expect "status out" '0x1003 CONTROLLED|CHECKEDOUT|OUTBYUSER  C:\work\lib\a.c'
expect undo 'SccUncheckout: SCC_OK (0)'
expect "status undone" '0x0001 CONTROLLED  C:\work\lib\a.c'
expect "diff changed" 'SccDiff: SCC_I_FILEDIFFERS (6)'
expect "diff same" 'SccDiff: SCC_OK (0)'
expect "diff uncontrolled" 'SccDiff: SCC_E_FILENOTEXIST (-28)'
expect "checkin notes" 'SccCheckin: SCC_OK (0)'
expect "status notes" '0x0001 CONTROLLED  C:\work\lib\notes.txt'
expect history 'SccHistory: SCC_OK (0)'
# The log and the diff's fetched copy are data: none of their lines is shown as progress.
expect_not history 'text-out (type 1):'
expect_not "diff changed" 'text-out (type 1):'
expect remove 'SccRemove: SCC_OK (0)'
expect "status removed" '0x0001 CONTROLLED  C:\work\lib\img.bin'
expect "checkin removed" 'SccCheckin: SCC_OK (0)'
expect "rename notes" 'SccRename: SCC_OK (0)'
expect "status renamed" '0x0001 CONTROLLED  C:\work\lib\doc\txt\notes.txt' '0x0000 NOTCONTROLLED  C:\work\lib\notes.txt'
expect "rename uncontrolled" 'SccRename: SCC_E_FILENOTCONTROLLED (-11)'
expect "folder status" 'SccDirQueryInfo: SCC_OK (0)' 'C:\work\lib: 0x1' 'C:\work\lib\doc: 0x1' 'C:\work\lib\sub: 0x1' \
  'C:\work\nowhere: 0x0'
expect close 'SccCloseProject: SCC_OK (0)'
expect "open respelled" 'SccOpenProject: SCC_OK (0)'
# The folder the link leads back to is read once: what lies below the link has no records.
expect "status loop" 'SccQueryInfo: SCC_OK (0)' '0x0001 CONTROLLED  C:\work\lib-loop\a.c' \
  '0x0001 CONTROLLED  C:\work\lib-loop\sub\c.h' '0x0000 NOTCONTROLLED  C:\work\lib-loop\sub\up\a.c'
# The rename reached the repository in one commit: the old name in the Attic with its history, the
# new one at its first revision with a log that names the old one.
expect_head lib/Attic/notes.txt 1.3
expect_head lib/doc/txt/notes.txt 1.1
checks=$((checks + 1))
grep -qF 'Renamed from notes.txt to doc\txt\notes.txt' "$repo/lib/doc/txt/notes.txt,v" 2>/dev/null ||
  fail "the new name's log does not say where it came from"
checks=$((checks + 1))
grep -qF 'notes: a second line, path a\b kept' "$repo/lib/Attic/notes.txt,v" 2>/dev/null ||
  fail "the check-in comment did not reach lib/notes.txt,v unchanged"
expect_file "$repo/lib/Attic/img.bin,v"
expect_no_file "$lib/img.bin"
expect_file "$lib/sub/local.txt"
checks=$((checks + 1))
has_write_bits "$lib/a.c" || fail "a.c is not writable after its check-out"

# Another user changes the first line of a.c and commits it.
(cd "$work" && cvs -Q -d "$repo" checkout -d other lib &&
  printf 'line 1 by the other user\nline 2\nline 3\nline 4\nline 5\n' >other/a.c &&
  cvs -Q -d "$repo" commit -m "other user" other/a.c)

# The folders of two new projects, one named like a module that exists.
mkdir -p "$drive/work/lib2" "$drive/work/brandnew"
session conflict <<'EOF'
open lib C:\work\lib
echo -- checkin conflict
checkin -m "line five" C:\work\lib\a.c
echo -- status after conflict
status C:\work\lib\a.c
echo -- status from the listing
status C:\work\lib\A.C C:\work\lib\a.C C:\work\lib\a.c C:\work\lib\sub\C.H C:\work\lib\sub\c.H C:\work\lib\sub\c.h
echo -- get
get C:\work\lib\a.c
echo -- status after get
status C:\work\lib\a.c
echo -- get folder
get dir C:\work\lib\sub
echo -- remove uncontrolled
remove C:\work\lib\sub\local.txt
echo -- checkout uncontrolled
checkout C:\work\lib\sub\local.txt
echo -- history uncontrolled
history C:\work\lib\sub\local.txt
echo -- add from the repository
sharesubproj
addfromscc C:\work\lib\sub
echo -- projpath taken
projpath lib C:\work\lib2 new
echo -- projpath free
projpath brandnew C:\work\brandnew new
echo -- fetch
projpath "" ""
echo -- close
close
EOF
expect "checkin conflict" 'SccCheckin: SCC_E_CHECKINCONFLICT (-9)' 'text-out (type 3):'
expect_not "checkin conflict" 'text-out holds a line break'
checks=$((checks + 1))
step "checkin conflict" | grep -q 'Up-to-date check failed' ||
  fail "the failed check-in's client output did not reach the text-out callback"
# Not checked in: the file stays checked out, with the user's edit in it.
expect "status after conflict" '0x1803 CONTROLLED|CHECKEDOUT|MODIFIED|OUTBYUSER  C:\work\lib\a.c'
# From the third file of a folder on, the states come from one listing of the folder: the same states
# as the files read by their paths before.
expect "status from the listing" '0x1803 CONTROLLED|CHECKEDOUT|MODIFIED|OUTBYUSER  C:\work\lib\A.C' \
  '0x1803 CONTROLLED|CHECKEDOUT|MODIFIED|OUTBYUSER  C:\work\lib\a.c' '0x0001 CONTROLLED  C:\work\lib\sub\C.H' \
  '0x0001 CONTROLLED  C:\work\lib\sub\c.h'
# A get writes the file anew, as the repository has it; the user had it checked out, so it stays so,
# and the replaced copy with the user's edit is kept beside it.
# The update's own line reaches the IDE as an information line (what a long Get shows while it runs).
expect get 'SccGet: SCC_OK (0)' 'text-out (type 2):' 'text-out (type 1):' '| U a.c'
expect_not get 'text-out holds a line break'
expect "status after get" '0x1003 CONTROLLED|CHECKEDOUT|OUTBYUSER  C:\work\lib\a.c'
expect_file "$lib/.#a.c.1.1.1.1.kept"
checks=$((checks + 1))
grep -q 'line 5 changed here' "$lib/.#a.c.1.1.1.1.kept" 2>/dev/null || fail "the kept copy of a.c lacks the user's edit"
expect "get folder" 'SccGet: SCC_OK (0)'
# A failed run is never answered with SCC_OK, and the client's words reach the IDE as error lines.
expect "remove uncontrolled" 'SccRemove: SCC_E_FILENOTCONTROLLED (-11)' 'text-out (type 3):'
expect_file "$lib/sub/local.txt"
expect "checkout uncontrolled" 'SccCheckout: SCC_E_FILENOTCONTROLLED (-11)' 'text-out (type 3):'
expect "history uncontrolled" 'SccHistory: SCC_E_FILENOTCONTROLLED (-11)' 'text-out (type 3):'
expect_not "history uncontrolled" 'text-out holds a line break'
checks=$((checks + 1))
step "history uncontrolled" | grep -q 'nothing known about' ||
  fail "the failed log's client output did not reach the text-out callback"
# Add from the repository: the IDE may name the folder; the Windows client lists the project's folder
# (a listing that failed would say the client's words), and without a display the window cannot be
# shown: an error, nothing fetched, no names.
expect "add from the repository" 'SccSetOption: SCC_I_SHARESUBPROJOK (7)' \
  'SccAddFromScc: SCC_E_NONSPECIFICERROR (-15)' 'files: 0' \
  'text-out (type 3):' '| The Add from Source Control window could not be shown; nothing was added'
expect "projpath taken" 'SccGetProjPath: SCC_E_UNKNOWNERROR (-30)'
expect "projpath free" 'SccGetProjPath: SCC_OK (0)'
expect_no_file "$drive/work/brandnew/Tarnwick.tmp"
# Without a display the Select a Project dialog cannot be shown: a listing that worked gives -30 (the
# dialog did not end with OK), a listing that failed -15.
expect fetch 'SccGetProjPath: SCC_E_UNKNOWNERROR (-30)'
expect close 'SccCloseProject: SCC_OK (0)'
expect_head lib/a.c 1.2
checks=$((checks + 1))
# The Windows client writes text files with CR LF.
head -1 "$lib/a.c" | grep -qx $'line 1 by the other user\r' || fail "a.c is not the repository's revision (with CR LF) after the get"
expect_file "$lib/sub/c.h"
checks=$((checks + 1))
is_hidden "$lib/sub/CVS" || fail "sub/CVS is not hidden after the folder get"

# ---------------------------------------------------------------------------------------------------
# A session through the stand-in with the client wrapper: the dialect of the client the provider was
# first written for (ls, info, -kB, hidden CVS folders), which the Windows client cannot give. The
# provider learns it from --version, stores binary files with -kB (the wrapper's -kb) and leaves the
# hiding of CVS folders to the client. Its config.ini names the stand-in and the repository by the
# Linux path the stand-in's client takes; the usual one is put back after.
gnu=$drive/work/standinapp
mkdir -p "$gnu/res"
printf 'int main() { return 0; }\n' >"$gnu/main.cpp"
printf '\x00\x01binary\xff' >"$gnu/res/logo.bin"
cp "$install/config.ini" "$work/config.ini.usual"
printf '[CVS]\r\nCVSCMD=%s\\cvs-standin.exe\r\nCVSROOT=%s\r\n' "$win_install" "$repo" >"$install/config.ini"
session standin <<'EOF'
echo -- init
init
echo -- open create
open standinapp C:\work\standinapp create
echo -- add
add -m "stand-in files" C:\work\standinapp\main.cpp:text C:\work\standinapp\res\logo.bin:binary
echo -- status
status C:\work\standinapp\main.cpp C:\work\standinapp\res\logo.bin
echo -- checkout
checkout C:\work\standinapp\main.cpp
write C:\work\standinapp\main.cpp int main() { return 2; }\n
echo -- checkin
checkin -m "two" C:\work\standinapp\main.cpp
echo -- history
history C:\work\standinapp\main.cpp
echo -- close
close
EOF
cp "$work/config.ini.usual" "$install/config.ini"
expect init 'SccInitialize: SCC_OK (0)' \
  'client: Corvane stand-in client 1.0 (ls, info, -kB, -ku, hidden CVS folders, full paths) on Debian cvs'
expect "open create" 'SccOpenProject: SCC_OK (0)'
expect add 'SccAdd: SCC_OK (0)'
expect status '0x0001 CONTROLLED  C:\work\standinapp\main.cpp' '0x0001 CONTROLLED  C:\work\standinapp\res\logo.bin'
expect checkout 'SccCheckout: SCC_OK (0)'
expect checkin 'SccCheckin: SCC_OK (0)'
expect history 'SccHistory: SCC_OK (0)'
expect_not history 'text-out (type 1):'
expect close 'SccCloseProject: SCC_OK (0)'
expect_head standinapp/main.cpp 1.2
checks=$((checks + 1))
grep -q '^expand[[:space:]]*@b@;' "$repo/standinapp/res/logo.bin,v" 2>/dev/null || fail "standinapp/res/logo.bin,v is not stored as binary"
for folder in "$gnu/CVS" "$gnu/res/CVS"; do
  checks=$((checks + 1))
  is_hidden "$folder" || fail "$folder is not hidden"
done

# ---------------------------------------------------------------------------------------------------
# Servers that fail the Windows client, and a client ended from outside. A working copy of lib whose
# CVS\Root files name a :pserver: root on 127.0.0.1: first a port where nothing listens (the client
# fails at once, and says why), then one where a listener accepts and never answers (the client waits
# for ever), so that the client is ended from outside the way Task Manager ends it, during a Get of a
# file with the user's edits and during its check-in. The user's file must come through both as the
# user left it, and neither call may say it worked.
(cd "$drive/work" && wine_run checkout-stalled "$win_install\\cvs.exe" -Q -r -d "$win_repo" checkout -d stalled lib)
stalled=$drive/work/stalled
closed_port=$(free_port)
stall_port=$(free_port)
socat "TCP-LISTEN:$stall_port,bind=127.0.0.1,reuseaddr,fork" SYSTEM:'sleep 600' &
stall_pid=$!
# remote_root <port>: the working copy and config.ini name a :pserver: root on that port.
remote_root() {
  local root_line=":pserver:corvane@127.0.0.1:$1/repository"
  find "$stalled" -path '*/CVS/Root' -exec sh -c 'printf "%s\r\n" "$1" >"$2"' _ "$root_line" {} \;
  printf '[CVS]\r\nCVSCMD=%s\\cvs.exe\r\nCVSROOT=%s\r\n' "$win_install" "$root_line" >"$install/config.ini"
}
chmod u+w "$stalled/a.c"
printf 'line 1\r\nmy edit, not yet checked in\r\n' >"$stalled/a.c"
touch -d '+1 hour' "$stalled/a.c"
cp "$stalled/a.c" "$work/stalled-a.c"

remote_root "$closed_port"
wine_timeout=60 session refused <<'EOF'
open lib C:\work\stalled
echo -- get refused
get C:\work\stalled\a.c
echo -- history refused
history C:\work\stalled\a.c
close
EOF
expect "get refused" 'SccGet: SCC_E_CONNECTIONFAILURE (-29)' 'text-out (type 3):'
checks=$((checks + 1))
step "get refused" | grep -qi 'connect' || fail "the refused connection's message did not reach the IDE"
expect "history refused" 'SccHistory: SCC_E_CONNECTIONFAILURE (-29)'
checks=$((checks + 1))
cmp -s "$work/stalled-a.c" "$stalled/a.c" || fail "a.c changed in a Get that could not reach its server"

remote_root "$stall_port"
wine "$win_install\\end-process.exe" cvs.exe 2 100 >"$work/end-process.out" 2>&1 &
ender_pid=$!
wine_timeout=110 session killed <<'EOF'
open lib C:\work\stalled
echo -- get killed
get C:\work\stalled\a.c
echo -- checkin killed
checkin -m "never reaches the server" C:\work\stalled\a.c
echo -- status after
status C:\work\stalled\a.c
close
EOF
wait "$ender_pid" || true
kill "$stall_pid" 2>/dev/null || true
wait "$stall_pid" 2>/dev/null || true
checks=$((checks + 1))
[ "$(grep -c 'with exit code 1' "$work/end-process.out")" -eq 2 ] ||
  { fail "end-process did not end the client twice:"; sed 's/^/    /' "$work/end-process.out"; }
expect_not "get killed" 'SccGet: SCC_OK (0)'
expect_not "checkin killed" 'SccCheckin: SCC_OK (0)'
expect "status after" '0x1803 CONTROLLED|CHECKEDOUT|MODIFIED|OUTBYUSER  C:\work\stalled\a.c'
checks=$((checks + 1))
cmp -s "$work/stalled-a.c" "$stalled/a.c" || fail "a.c is not the user's edit after the client was ended"
checks=$((checks + 1))
has_write_bits "$stalled/a.c" || fail "a.c is read-only after a check-in that never happened"
checks=$((checks + 1))
leftovers=$(find "$stalled" -maxdepth 1 -name '*corvane*' | head -3)
[ -z "$leftovers" ] || fail "files set aside were left behind: $leftovers"
cp "$work/config.ini.usual" "$install/config.ini"

# ---------------------------------------------------------------------------------------------------
# Cancel, through the IDE's cancel mode. A lock left in the local repository by a client ended earlier
# makes the client wait for ever; the host has no console (as an IDE, a windowed program, has none), so
# the DLL can ask its client to stop with Ctrl+C on the client's own hidden console. The host answers
# cancel to the first poll two seconds into each call: a Get of a file with the user's edits and of a
# current one, then the check-in of the edits. The client must stop of itself (it removes its own
# locks), the files must be as the user left them, and once the lock is gone both calls work.
(cd "$drive/work" && wine_run checkout-cancel "$win_install\\cvs.exe" -Q -r -d "$win_repo" checkout -d cancel lib)
cancel_wc=$drive/work/cancel
chmod u+w "$cancel_wc/a.c"
printf 'line 1\r\nmy edit, waiting for a lock\r\n' >"$cancel_wc/a.c"
touch -d '+1 hour' "$cancel_wc/a.c"
cp "$cancel_wc/a.c" "$work/cancel-a.c"
cp "$cancel_wc/sub/c.h" "$work/cancel-c.h"
mkdir "$repo/lib/#cvs.lock"
SCC_HOST_NO_CONSOLE=1 SCC_HOST_TIMES=1 wine_timeout=100 session cancelled <<'EOF'
open lib C:\work\cancel
cancelmode on
cancel 2000
echo -- get cancelled
get C:\work\cancel\a.c C:\work\cancel\sub\c.h
echo -- checkin cancelled
checkin -m "waits for the lock" C:\work\cancel\a.c
cancel off
echo -- status after
status C:\work\cancel\a.c C:\work\cancel\sub\c.h
close
EOF
for call in get checkin; do
  name=SccGet
  [ "$call" = get ] || name=SccCheckin
  expect "$call cancelled" "$name: SCC_I_OPERATIONCANCELED (2)"
  checks=$((checks + 1))
  step "$call cancelled" | grep -qx '    | The operation was cancelled; the CVS client stopped' ||
    fail "$call: the client was not asked to stop, or did not stop of itself; the step:$(echo; step "$call cancelled" | sed 's/^/    | /')"
  checks=$((checks + 1))
  step "$call cancelled" | grep -q 'aborted\]: received interrupt signal$' ||
    fail "$call: the client does not say it received the interrupt (Ctrl+C on its console)"
  checks=$((checks + 1))
  step "$call cancelled" | grep -q "'s lock in the repository folder " || fail "$call: the wait for the lock was not told"
  # How long the cancel took: from the answer to the end of the call.
  asked=$(step "$call cancelled" | sed -n 's/^  text-out answered cancel to a poll at \([0-9]*\) ms$/\1/p')
  ended=$(step "$call cancelled" | awk '/^  ended at [0-9]+ ms$/ {print $3; exit}')
  checks=$((checks + 1))
  if [ -n "$asked" ] && [ -n "$ended" ]; then
    echo "== $call cancelled: the call ended $((ended - asked)) ms after the IDE's cancel"
  else
    fail "$call: no cancel answered or no end time in the step"
  fi
done
expect "status after" '0x1803 CONTROLLED|CHECKEDOUT|MODIFIED|OUTBYUSER  C:\work\cancel\a.c' \
  '0x0001 CONTROLLED  C:\work\cancel\sub\c.h'
checks=$((checks + 1))
{ cmp -s "$work/cancel-a.c" "$cancel_wc/a.c" && cmp -s "$work/cancel-c.h" "$cancel_wc/sub/c.h"; } ||
  fail "the files are not as the user left them after the cancels"
checks=$((checks + 1))
has_write_bits "$cancel_wc/a.c" || fail "a.c is read-only after a cancelled check-in"
checks=$((checks + 1))
leftovers=$(find "$cancel_wc" "$repo/lib" \( -name '*corvane*' -o -name '#cvs.[rw]fl*' \) -print | head -3)
[ -z "$leftovers" ] || fail "a cancelled run left files behind: $leftovers"
rmdir "$repo/lib/#cvs.lock"
session after-cancel <<'EOF'
open lib C:\work\cancel
cancelmode on
echo -- checkin after
checkin -m "after the lock went" C:\work\cancel\a.c
echo -- get after
get C:\work\cancel\sub\c.h
close
EOF
expect "checkin after" 'SccCheckin: SCC_OK (0)'
expect "get after" 'SccGet: SCC_OK (0)'
checks=$((checks + 1))
step "checkin after" | grep -qE '^  cancel mode: ([0-9]+) STARTCANCEL, \1 STOPCANCEL$' ||
  fail "the check-in's runs were not framed by STARTCANCEL and STOPCANCEL"

# ---------------------------------------------------------------------------------------------------
# How the DLL starts and ends its client: a second installation whose client is client-probe.exe,
# driven by ide-probe.exe, which loads the DLL as an IDE does and runs the fetch of SccGetProjPath (its
# listing runs the client). The probe writes what it found to a report file.
probe_install=$drive/Probe
mkdir -p "$probe_install"
cp "$dll" "$ide_probe" "$client_probe" "$probe_install/"
printf '[CVS]\r\nCVSCMD=C:\\Probe\\client-probe.exe\r\nCVSROOT=%s\r\n' "$repo" >"$probe_install/config.ini"
export CORVANE_PROBE_REPORT='C:\Probe\report.txt'
report=$probe_install/report.txt

# probe <name> <mode> [args]: one ide-probe run; it must reach its end marker.
probe() {
  local name=$1
  shift
  rm -f "$report"
  wine_run "$name" 'C:\Probe\ide-probe.exe' 'C:\Probe\corvane.dll' "$@"
  checks=$((checks + 1))
  if ! tr -d '\r' <"$out" | grep -qx 'ide-probe: done'; then
    fail "ide-probe $* did not run to its end (exit $(cat "$work/$name.status")); its output:"
    sed 's/^/    /' "$out"
    return 1
  fi
}

# probe_says <what> <line>...: each line must appear in the output of the last probe run (what =
# output) or in the client's report (what = report).
probe_says() {
  local file=$out
  [ "$1" = report ] && file=$report
  shift
  for line in "$@"; do
    checks=$((checks + 1))
    if ! tr -d '\r' <"$file" 2>/dev/null | grep -qxF -- "$line"; then
      fail "ide-probe lacks the line: $line; output, then report:"
      sed 's/^/    | /' "$out" "$report" 2>/dev/null
    fi
  done
}

# A client that asks for a password on the console, while the host has a console that nobody answers:
# the client of a root reached through a remote shell (the one that asks: ssh, plink) has none to open,
# so the fetch fails at once. Guarded by a short time limit, so that a client waiting on the console
# fails the step instead of blocking the run.
before=$failures
cp "$probe_install/config.ini" "$work/probe-config.ini"
printf '[CVS]\r\nCVSCMD=C:\\Probe\\client-probe.exe\r\nCVSROOT=:ext:corvane@127.0.0.1:/repository\r\n' >"$probe_install/config.ini"
prompt_probe=0
wine_timeout=60 probe console-prompt console || prompt_probe=1
cp "$work/probe-config.ini" "$probe_install/config.ini"
if [ "$prompt_probe" -eq 0 ]; then
  probe_says output 'console of this program: made' 'SccGetProjPath: -15'
  probe_says report 'client-probe: no console to ask on: CONIN$ did not open (error 6)'
  checks=$((checks + 1))
  ! grep -q 'asking on the console' "$report" 2>/dev/null || fail "the client found a console to ask on"
  [ "$failures" -ne "$before" ] || echo "== a client asking on the console found none and the fetch failed at once"
fi

# An inheritable handle of the host is not the client's: the client inherits its own two pipe ends
# and nothing else.
before=$failures
if probe inherit-handle handle; then
  probe_says output 'SccGetProjPath: -15'
  probe_says report 'client-probe: not inherited'
  [ "$failures" -ne "$before" ] || echo "== the client did not inherit the host's inheritable handle"
fi

# A listing that fills the buffer while the client goes on running: the client is ended, not left
# running (it would run for two more minutes).
before=$failures
if probe buffer-full flood 'C:\Probe\client-probe.exe'; then
  probe_says output 'SccGetProjPath: -15' 'clients still running: 0'
  [ "$failures" -ne "$before" ] || echo "== a buffer-full listing ended its client"
fi

# Fetches while another thread of the host keeps starting a program that lives four seconds and
# inherits every inheritable handle. The child's two ends must be inheritable while CreateProcess hands
# them over (the handle list requires it), and a program that the other thread starts in that span
# takes a copy of the output's writing end whatever the DLL does. The DLL's read of the output ends
# when its client ends all the same, so no run may be held until such a program ends.
if probe inherit-race race 'C:\Probe\client-probe.exe' 30; then
  figures=$(tr -d '\r' <"$out" | grep '^race: ' || true)
  checks=$((checks + 1))
  if [[ $figures =~ ^race:\ 30\ runs,\ 30\ answered\ .*,\ ([0-9]+)\ runs\ held\ until\ a\ sleeper\ ended, ]]; then
    if [ "${BASH_REMATCH[1]}" -eq 0 ]; then
      echo "== no fetch was held by a program that the host started meanwhile: $figures"
    else
      fail "fetches were held until a program that the host started meanwhile ended: $figures"
    fi
  else
    fail "the race runs did not all answer; output:"
    sed 's/^/    /' "$out"
  fi
fi
unset CORVANE_PROBE_REPORT

# ---------------------------------------------------------------------------------------------------
# Installation: the registry entries of corvane.reg, imported the way an installer would and read back.
regfile=$build/corvane.reg
checks=$((checks + 1))
if [ ! -f "$regfile" ]; then
  fail "$regfile is missing (the build writes it)"
else
  cp "$regfile" "$drive/corvane.reg"
  # The view of the DLL's bitness, which an IDE of that bitness reads: /reg:32 for the 32-bit DLL (the
  # only view in a 32-bit prefix), /reg:64 for the 64-bit one.
  view=32
  [ "$arch" = win32 ] || view=64
  wine_run reg-import reg import 'C:\corvane.reg' /reg:$view
  # Read back by a later Wine session, so from what the server saved.
  wine_run reg-query cmd /c "reg query HKLM\\SOFTWARE\\Corvane /s /reg:$view & reg query HKLM\\SOFTWARE\\SourceCodeControlProvider /s /reg:$view"
  # "key\value=data" lines from the listings: a key line, then its values indented by four spaces with
  # name, type and data four spaces apart.
  registry=$(tr -d '\r' <"$out" | awk '
    /^HKEY_/ { key = $0; next }
    /^    [^ ]/ { line = substr($0, 5); n = split(line, part, /    /)
                  data = part[3]; for (i = 4; i <= n; i++) data = data "    " part[i]
                  print key "\\" part[1] "=" part[2] " " data }')
  for want in 'HKEY_LOCAL_MACHINE\SOFTWARE\Corvane\Corvane\SCCServerName=REG_SZ Corvane' \
    'HKEY_LOCAL_MACHINE\SOFTWARE\Corvane\Corvane\SCCServerPath=REG_SZ C:\Program Files\Corvane\corvane.dll' \
    'HKEY_LOCAL_MACHINE\SOFTWARE\SourceCodeControlProvider\ProviderRegKey=REG_SZ SOFTWARE\Corvane\Corvane' \
    'HKEY_LOCAL_MACHINE\SOFTWARE\SourceCodeControlProvider\InstalledSCCProviders\Corvane=REG_SZ SOFTWARE\Corvane\Corvane'; do
    checks=$((checks + 1))
    grep -qxF -- "$want" <<<"$registry" || fail "registry lacks: $want"
  done
  # The path the IDE will load names the DLL that ran above.
  server_path=$(sed -n 's/^HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Corvane\\SCCServerPath=REG_SZ C:\\//p' <<<"$registry")
  checks=$((checks + 1))
  if [ -z "$server_path" ] || ! cmp -s "$drive/${server_path//\\//}" "$dll"; then
    fail "SCCServerPath does not name the installed corvane.dll; the registry read:"
    sed 's/^/    /' <<<"$registry"
  fi
  echo "== registry entries imported and read back"
fi

# ---------------------------------------------------------------------------------------------------
# Thousands of files in one call of each operation (tests/wine/batches.sh): the command lines the provider builds are the same for
# both bitnesses, so the 32-bit DLL runs it (CORVANE_WINE_BATCHES=1 runs it for the other one too).
if [ "$arch" = win32 ] || [ "${CORVANE_WINE_BATCHES:-0}" = 1 ]; then
  # shellcheck source=tests/wine/batches.sh
  source "$root/tests/wine/batches.sh"
fi

# ---------------------------------------------------------------------------------------------------
echo "== $checks checks, $failures failed, $(($(date +%s) - started)) s"
[ "$failures" -eq 0 ] || exit 1
echo "== Wine tests passed"
