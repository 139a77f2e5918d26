#!/usr/bin/env bash
# Shows every dialog, page and message box of the real corvane.dll on a virtual screen and works them
# as a person would: Wine runs scc-host.exe sessions under xvfb-run with a virtual desktop, xdotool
# clicks and types at the places that tests/wine/dialog-driver.exe finds (the driver also reads back
# what each dialog holds), a screenshot of each dialog is kept, and each flow is judged by scc-host's
# output, the repository, the working copies and config.ini.
#
# Every session runs the Windows CVS client built from third_party/cvs/ (scripts/build-cvs-windows.sh;
# the one 32-bit cvs.exe serves both DLLs) against a repository on a drive of the prefix, which the DLL
# and its client name C:\repository. The working copies a flow starts from are checked out by that
# client too, as the user would have them: text files and CVS\Entries with CR LF, CVS\Root a drive
# path, the CVS folders visible. Other users commit through Debian's cvs on the repository's Linux path.
#
#   bash tests/wine/run-wine-dialogs.sh              # cross-builds into build-wine first
#   CORVANE_WINE_ARCH=win64 bash tests/wine/run-wine-dialogs.sh   # the x86-64 build, into build-wine64
#   bash tests/wine/run-wine-dialogs.sh <build dir>  # takes an existing cross-build (either) as it is
#
# The Wine prefix has the architecture of the build's corvane.dll (64-bit for the x86-64 build).
#
# The screenshots go to <build dir>/wine-screens/NN-name.png, each with NN-name.txt beside it: the
# dialog's controls and contents as the driver read them when the picture was taken.
# CORVANE_WINE_KEEP=1 keeps the work folder (prefix, repository, session outputs) for a look.
# CORVANE_WINE_VERBOSE=1 prints every session's whole output.
#
# Every wait for a window is a loop with a limit; a window that does not show fails loudly, with the
# list of windows Wine shows and a screenshot. The script runs once under one xvfb-run, with one
# persistent Wine server for all of its Wine programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

if [ -z "${CORVANE_DIALOGS_SCREEN:-}" ]; then
  started=$(date +%s)
  bash "$root/scripts/setup.sh"
  bash "$root/scripts/wine-setup.sh"
  # shellcheck source=tests/wine/common.sh
  source "$root/tests/wine/common.sh"
  use_build "${1:-}" corvane scc-host dialog-driver hold-dll
  windows_client
  # The rest runs on one virtual screen; xvfb-run ends it with the script. The outer limit only
  # stops a run that every inner limit missed.
  export CORVANE_DIALOGS_SCREEN=1 CORVANE_DIALOGS_STARTED=$started
  status=0
  # CORVANE_XVFB_SERVERNUM: where the search for a free display number starts (99 by default), so that
  # two runs started at once do not both take the first free one.
  timeout -k 10 900 xvfb-run -a -n "${CORVANE_XVFB_SERVERNUM:-99}" -s "-screen 0 1024x768x24 -nolisten tcp" \
    bash "$0" "$build" || status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 1 ]; then
    echo "FAIL: the dialog tests ended with status $status (no screen, or stopped by the time limit)"
  fi
  exit "$status"
fi

build=$1
started=${CORVANE_DIALOGS_STARTED:-$(date +%s)}
# shellcheck source=tests/wine/common.sh
source "$root/tests/wine/common.sh"
use_build "$build"
dll=$build/corvane.dll
host=$build/tools/scc-host/scc-host.exe
driver=$build/tests/wine/dialog-driver.exe
# Built before the screen started; here it is only found.
windows_client
for f in "$dll" "$host" "$driver" "$wincvs"; do
  [ -f "$f" ] || { echo "FAIL: $f is missing (build it first)"; exit 1; }
done
if [ -z "${DISPLAY:-}" ] || ! xdotool getmouselocation >/dev/null 2>&1; then
  echo "FAIL: no X display under xvfb-run (DISPLAY='${DISPLAY:-}')"
  exit 1
fi

screens=$build/wine-screens
rm -rf "$screens"
mkdir -p "$screens"
work=$(mktemp -d /tmp/corvane-dialogs-XXXXXX)
session_pid=
cleanup() {
  if [ -n "$session_pid" ]; then kill "$session_pid" 2>/dev/null || true; fi
  rm -f "$work/prefix/drive_c/holding"
  if [ -n "$holder_pid" ]; then kill "$holder_pid" 2>/dev/null || true; fi
  # The standard user's block makes files immutable; they must be removable again.
  chattr -i "$work/prefix/drive_c/Program Files/Corvane" "$work/prefix/drive_c/Program Files/Corvane/config.ini" \
    "$work/prefix/drive_c/users/"*/AppData/Roaming/Corvane/config.ini 2>/dev/null || true
  WINEPREFIX=$work/prefix wineserver -k >/dev/null 2>&1 || true
  if [ "${CORVANE_WINE_KEEP:-0}" = 1 ]; then echo "== kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
bash "$root/scripts/wine-setup.sh" "$WINEPREFIX" "$arch" >/dev/null
# A virtual desktop gives the windows title bars and frames (there is no window manager), and the
# fonts of Wine's own package give the dialogs their letters. Set before anything is shown.
DISPLAY='' wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
DISPLAY='' wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
wineserver -w
cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
# One server for every program from here on, so that none meets a server that is shutting down. It
# outlives its last program by a minute (longer than any pause between two programs here), so a run
# that is killed leaves no server behind for long.
wineserver -p60

drive=$WINEPREFIX/drive_c
install=$drive/Program\ Files/Corvane
win_install='C:\Program Files\Corvane'
# The repository on a drive of the prefix, as a Windows user has it: the DLL and its client name it
# C:\repository (a local root of this client is a drive path with backslashes); the checks here read
# it, and other users commit to it, by its Linux path.
repo=$drive/repository
win_repo='C:\repository'
mkdir -p "$install" "$drive/sessions" "$drive/work"
cp "$dll" "$host" "$driver" "$install/"
cp "$wincvs" "$install/cvs.exe"
cvs -d "$repo" init
# usual_config: config.ini as the install has it, the client beside the DLL and the repository above.
usual_config() {
  printf '[CVS]\r\nCVSCMD=%s\\cvs.exe\r\nCVSROOT=%s\r\n' "$win_install" "$win_repo" >"$install/config.ini"
}
usual_config
config=$install/config.ini

# ---------------------------------------------------------------------------------------------------
# Sessions: an scc-host script from standard input, run in the background while the dialogs it opens
# are worked from here. Its last line prints an end marker.
session_name=
broken=
session_start() {
  session_name=$1
  broken=
  { cat; echo "echo end of session $session_name"; } >"$drive/sessions/$session_name.txt"
  out=$work/$session_name.out
  session_launch
  echo "== session $session_name"
}

session_launch() {
  timeout -k 5 240 wine "$win_install\\scc-host.exe" "$win_install\\corvane.dll" \
    --script "C:\\sessions\\$session_name.txt" >"$out" 2>&1 </dev/null &
  session_pid=$!
}

# Waits (at most 60 s) for the session to end after its last dialog; one left waiting is stopped, and
# so is one whose dialogs could not be worked. Then the session ran when its end marker is there.
session_finish() {
  local waited=0
  while kill -0 "$session_pid" 2>/dev/null; do
    if [ -n "$broken" ] || [ "$waited" -ge 600 ]; then
      if [ -z "$broken" ]; then
        fail "session $session_name did not end within 60 s after its last dialog; windows shown:"
        drv windows | sed 's/^/    | /'
        broken="did not end"
      fi
      kill "$session_pid" 2>/dev/null || true
      break
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  wait "$session_pid" 2>/dev/null || true
  session_pid=
  if [ "${CORVANE_WINE_VERBOSE:-0}" = 1 ] || [ -n "$broken" ]; then
    echo "---- output of session $session_name"
    sed 's/^/    | /' "$out"
  fi
  checks=$((checks + 1))
  if [ -z "$broken" ] && ! tr -d '\r' <"$out" | grep -qx "end of session $session_name"; then
    fail "session $session_name did not run to its end; its output:"
    sed 's/^/    /' "$out"
    broken="no end"
  fi
}

# user_checkout <module>: the user's working copy C:\work\<module>, checked out by the Windows client
# with read-only files, as a flow starts from it.
user_checkout() {
  local log=$work/checkout-$1.out
  (cd "$drive/work" && timeout -k 5 240 wine "$win_install\\cvs.exe" -Q -r -d "$win_repo" checkout "$1") \
    >"$log" 2>&1 </dev/null || true
  checks=$((checks + 1))
  if [ ! -f "$drive/work/$1/CVS/Entries" ]; then
    fail "the Windows client's checkout of $1 made no working copy; its output:"
    sed 's/^/    | /' "$log"
  fi
}

# session_ran: true when the session's dialogs were all worked and it ran to its end; otherwise the
# checks of its results are skipped (its failure is counted already).
session_ran() {
  [ -z "$broken" ] && return 0
  echo "   (the checks of the results of session $session_name are skipped)"
  return 1
}



# ---------------------------------------------------------------------------------------------------
# The screen. drv runs the driver; its points are in Windows screen coordinates, which start at the
# top left of the virtual desktop's X window.
# Wine now and then fails to start a program under load ("ShellExecuteEx failed: Internal error"); the
# driver never ran then, so the step is tried again, at most three times.
drv() {
  local output status
  for _ in 1 2 3; do
    status=0
    output=$(timeout -k 5 30 wine "$win_install\\dialog-driver.exe" "$@" </dev/null 2>/dev/null) || status=$?
    [ "$status" -ne 0 ] && [[ $output == *"$wine_start_failure"* ]] || break
    sleep 1
  done
  [ -z "$output" ] || printf '%s\n' "${output//$'\r'/}"
  return "$status"
}

origin_x=
origin_y=
find_desktop() {
  local id geometry
  id=$(xdotool search --name ' - Wine desktop$' 2>/dev/null | head -1) || true
  if [ -z "$id" ]; then
    fail "Wine shows no virtual desktop window on the X screen"
    return 1
  fi
  geometry=$(xdotool getwindowgeometry --shell "$id")
  origin_x=$(sed -n 's/^X=//p' <<<"$geometry")
  origin_y=$(sed -n 's/^Y=//p' <<<"$geometry")
}

# The helpers below drive the dialogs of the running session. Each does nothing once a step of the
# session has failed (the session is then stopped by session_finish), and each returns 0, so that the
# script goes on to the checks of the output and to the next session.
failed_shots=0
# ui_fail <message>: the first failing step of a session's dialog work.
ui_fail() {
  broken=$1
  fail "$session_name: $1"
  echo "    windows shown:"
  drv windows | sed 's/^/    | /'
  failed_shots=$((failed_shots + 1))
  import -window root "$screens/FAILED-$session_name-$failed_shots.png" 2>/dev/null || true
  echo "    screen: $screens/FAILED-$session_name-$failed_shots.png"
}

# show <window> <what> [seconds]: waits for the window (a driver window query), then remembers its
# handle (for closed) and its place (for shot).
declare -A handle_of=()
shown_rect=
show() {
  [ -z "$broken" ] || return 0
  local found status=0
  checks=$((checks + 1))
  found=$(drv wait "$1" "${3:-20}") || status=$?
  if [ "$status" -ne 0 ] && ! kill -0 "$session_pid" 2>/dev/null && wine_not_started "$out"; then
    # Wine could not start the session's host (nothing of it ran): once more.
    wait "$session_pid" 2>/dev/null || true
    session_launch
    status=0
    found=$(drv wait "$1" "${3:-20}") || status=$?
  fi
  if [ "$status" -ne 0 ]; then
    ui_fail "$2 was not shown ($found)"
    return 0
  fi
  handle_of[$1]=$(awk '/^found/ {print $2}' <<<"$found")
  shown_rect=$(awk '/^found/ {print $3, $4, $5, $6}' <<<"$found")
  [ -n "$origin_x" ] || find_desktop || broken="no desktop"
}

# closed <window> <what>: waits until the window that show found is gone (another one with the same
# title may open at once).
closed() {
  [ -z "$broken" ] || return 0
  local result window=$1
  [ -z "${handle_of[$1]:-}" ] || window=handle=${handle_of[$1]}
  checks=$((checks + 1))
  result=$(drv gone "$window" 20) || ui_fail "$2 stayed open ($result)"
}

# still_shown <window> <what>: the window is there now (after a message box that must not close it).
still_shown() {
  [ -z "$broken" ] || return 0
  checks=$((checks + 1))
  drv wait "$1" 2 >/dev/null || ui_fail "$2 closed when it should have stayed open"
}

# point <window> <id> [item]: sets px, py to the X screen point of a control or item.
px=
py=
point() {
  local located
  if ! located=$(drv locate "$@"); then
    ui_fail "cannot find control $2${3:+ item $3} in $1: $located"
    return 1
  fi
  read -r _ px py <<<"$located"
  px=$((px + origin_x))
  py=$((py + origin_y))
}

# click <window> <id> [item]; double <window> <id> [item]: the mouse, at the control or item.
click() {
  [ -z "$broken" ] || return 0
  point "$@" || return 0
  xdotool mousemove "$px" "$py" click 1
  sleep 0.2
}
double() {
  [ -z "$broken" ] || return 0
  point "$@" || return 0
  xdotool mousemove "$px" "$py" click --repeat 2 --delay 120 1
  sleep 0.2
}
# keys <key>...; typed <text>: the keyboard, into the window that has the focus.
keys() {
  [ -z "$broken" ] || return 0
  xdotool key --delay 60 "$@"
  sleep 0.2
}
typed() {
  [ -z "$broken" ] || return 0
  xdotool type --delay 40 -- "$1"
  sleep 0.2
}

# dump_of <window>: what the window holds, as the driver reads it.
dump_of() { drv dump "$1" || true; }

# holds <window> <line>...: each line must appear, as a whole line, in the window's dump without the
# places and sizes (" at x,y wxh").
holds() {
  [ -z "$broken" ] || return 0
  local window=$1
  shift
  local text
  text=$(dump_of "$window" | sed -E 's/ at -?[0-9]+,-?[0-9]+ [0-9]+x[0-9]+//')
  for line in "$@"; do
    checks=$((checks + 1))
    if ! grep -qxF -- "$line" <<<"$text"; then
      fail "$session_name: the window $window lacks: $line"
      echo "    it holds:"
      sed 's/^/    | /' <<<"$text"
    fi
  done
}

# has_rules <window> "<extension> <kind>"...: the window's list view shows each rule in a row.
has_rules() {
  [ -z "$broken" ] || return 0
  local window=$1 text rows rule
  shift
  text=$(dump_of "$window")
  rows=$(sed -n 's/^  row [0-9]*: //p' <<<"$text")
  for rule in "$@"; do
    checks=$((checks + 1))
    if ! grep -qxF -- "\"${rule%% *}\" | \"${rule#* }\"" <<<"$rows"; then
      fail "$session_name: the window $window shows no rule $rule"
      echo "    it holds:"
      sed 's/^/    | /' <<<"$text"
    fi
  done
}

# shot <NN-name> <window> [colours]: a screenshot of the whole screen, kept with the window's dump beside
# it. It must show the window that show found last: that part of the picture has at least the colours
# of a dialog with text, 8 unless given (an empty desktop has one, a window without its contents a few).
shot() {
  [ -z "$broken" ] || return 0
  local file=$screens/$1.png window=$2 least=${3:-8} colours=0 left top right bottom _
  read -r left top right bottom <<<"$shown_rect"
  checks=$((checks + 1))
  for _ in 1 2 3; do
    sleep 0.5
    import -window root "$file"
    colours=$(convert "$file" -crop "$((right - left))x$((bottom - top))+$((left + origin_x))+$((top + origin_y))" \
      +repage -format %k info: 2>/dev/null || echo 0)
    [ "$colours" -ge "$least" ] && break
  done
  dump_of "$window" >"$screens/$1.txt"
  if [ "$colours" -lt "$least" ]; then
    fail "$session_name: the screenshot $file does not show $window (its area has $colours colours)"
    return 0
  fi
  echo "   screenshot $1.png"
}

# has_colour <NN-name> <#RRGGBB> <what>: the screenshot has pixels of that colour.
has_colour() {
  [ -z "$broken" ] || return 0
  checks=$((checks + 1))
  convert "$screens/$1.png" -format %c histogram:info: 2>/dev/null | grep -qi "$2" || fail "$session_name: $3"
}

# ---------------------------------------------------------------------------------------------------
# Repository files and working copies (head_revision, expect_file and the others are in common.sh).

# expect_kind <repository file> binary|text: stored with -kb, or without a keyword option.
expect_kind() {
  checks=$((checks + 1))
  if [ ! -f "$repo/$1,v" ]; then
    fail "repository file $1,v is missing"
    return 0
  fi
  local expand
  expand=$(grep -a -m1 '^expand' "$repo/$1,v" || true)
  case $2 in
    binary) [[ $expand =~ ^expand[[:space:]]*@b@\; ]] || fail "$1,v is not stored as binary (-kb): '${expand:-no expand line}'" ;;
    text) [ -z "$expand" ] || fail "$1,v is not stored as text: '$expand'" ;;
  esac
}
# expect_setting <key> <value>: a key of config.ini, its name in any letter case as the profile
# functions match it.
expect_setting() {
  checks=$((checks + 1))
  tr -d '\r' <"$config" | grep -qixF -- "$1=$2" ||
    fail "config.ini lacks $1=$2; it holds:$(echo; tr -d '\r' <"$config" | sed 's/^/    | /')"
}

echo "== Wine $(wine --version), prefix $WINEPREFIX, screen $DISPLAY, screenshots in $screens"

# Modules to choose from, and one with files that two users change.
mkdir -p "$work/import"
for module in alpha beta; do
  mkdir -p "$work/import/$module"
  printf 'the %s module\n' "$module" >"$work/import/$module/readme.txt"
  (cd "$work/import/$module" && cvs -Q -d "$repo" import -m "$module start" "$module" vendor start)
done
mkdir -p "$work/import/lib"
printf 'line 1\nline 2\nline 3\nline 4\nline 5\n' >"$work/import/lib/a.c"
printf 'line 1\nline 2\nline 3\nline 4\nline 5\n' >"$work/import/lib/b.c"
(cd "$work/import/lib" && cvs -Q -d "$repo" import -m "lib start" lib vendor start)

# ---------------------------------------------------------------------------------------------------
# Specify file type and File type: an add of files without kind flags.
app=$drive/work/app
mkdir -p "$app/src"
printf 'int main() { return 0; }\n' >"$app/src/main.cpp"
printf 'BM\x00\x01\x02\xff' >"$app/logo.bmp"
printf 'notes\n' >"$app/notes.txt"
printf 'data\n' >"$app/data.New"
printf 'read me\n' >"$app/README"
printf 'int later;\n' >"$app/later.cpp"
session_start add <<'EOF'
echo -- open
open app C:\work\app create
echo -- add
add -m "first files" C:\work\app\src\main.cpp C:\work\app\logo.bmp C:\work\app\notes.txt C:\work\app\data.New C:\work\app\README
echo -- add cancelled
add C:\work\app\later.cpp
echo -- status
status C:\work\app\src\main.cpp C:\work\app\notes.txt C:\work\app\later.cpp
echo -- close
close
EOF
specify='title=Specify file type'
kind='title=File type'
show "$specify" "the Specify file type dialog" 60
shot 01-specify-file-type "$specify"
holds "$specify" \
  'control 4010 Static "Double click an item to change it.You couldn'"'"'t choose the \"Igore\".\n Files which is \"Igore\" will treat as binary"' \
  '  columns: "File extensive" 182 | "File type" 182' \
  '  row 0: "README" | "BINARY"' '  row 1: "data.New" | ""' '  row 2: "logo.bmp" | "BINARY"' \
  '  row 3: "notes.txt" | "TEXT"' '  row 4: "src\main.cpp" | "TEXT"'
# notes.txt becomes binary through "Change type".
click "$specify" 4011 =notes.txt
click "$specify" 4012
show "$kind" "the File type dialog from Change type"
shot 02-file-type "$kind"
holds "$kind" 'control 4020 Button "Type"' \
  'control 4021 Button "Binary" unchecked' 'control 4022 Button "ANSI Text" unchecked' \
  'control 4023 Button "Unicode Text(UTF-16)" unchecked' 'control 4024 Button "Igore" unchecked' \
  'control 4025 Button "Unchanged" checked'
click "$kind" 4021
click "$kind" 1
closed "$kind" "the File type dialog"
# data.New (an extension the table lacks) becomes text through a double click, OK by the keyboard.
double "$specify" 4011 =data.New
show "$kind" "the File type dialog from a double click"
click "$kind" 4022
keys Return
closed "$kind" "the File type dialog"
holds "$specify" '  row 1: "data.New" | "TEXT"' '  row 3: "notes.txt" | "BINARY"'
shot 03-specify-file-type-changed "$specify"
click "$specify" 1
closed "$specify" "the Specify file type dialog"
# The second add: Cancel by the keyboard.
show "$specify" "the Specify file type dialog of the second add"
holds "$specify" '  row 0: "later.cpp" | "TEXT"'
keys Escape
closed "$specify" "the Specify file type dialog"
session_finish
if session_ran; then
  expect open 'SccOpenProject: SCC_OK (0)'
  expect add 'SccAdd: SCC_OK (0)'
  expect "add cancelled" 'SccAdd: SCC_I_OPERATIONCANCELED (2)'
  expect status '0x0001 CONTROLLED  C:\work\app\src\main.cpp' '0x0001 CONTROLLED  C:\work\app\notes.txt' \
    '0x0000 NOTCONTROLLED  C:\work\app\later.cpp'
  expect_kind app/README binary
  expect_kind app/logo.bmp binary
  expect_kind app/notes.txt binary
  expect_kind app/data.New text
  expect_kind app/src/main.cpp text
  expect_no_file "$repo/app/later.cpp,v"
fi

# ---------------------------------------------------------------------------------------------------
# Select a Project, its message, and the folder browser: fetches with an empty local path.
mkdir -p "$drive/work/fetch"
session_start fetch <<'EOF'
echo -- fetch cancelled
projpath "" ""
echo -- fetch
projpath "" ""
echo -- open fetched
open beta C:\work\fetch\beta
echo -- close
close
echo -- browser cancelled
projpath "" ""
EOF
select='title=Select a Project'
browser='title=Browse for Folder'
show "$select" "the Select a Project dialog" 60
shot 04-select-a-project "$select"
# The modules of the repository, sorted by the list box; CVSROOT is not one.
modules=$(cd "$repo" && find . -mindepth 1 -maxdepth 1 -type d ! -name CVSROOT -printf '%f\n' | LC_ALL=C sort -f)
listed=()
index=0
beta_index=
while IFS= read -r module; do
  listed+=("  item $index: \"$module\"")
  [ "$module" != beta ] || beta_index=$index
  index=$((index + 1))
done <<<"$modules"
holds "$select" 'control 4018 Static "Please choose an project to checkout."' '  selected -1' "${listed[@]}" \
  'control 1 Button "Open" default' 'control 2 Button "Cancel"'
# Open with no line selected: the message, and the dialog stays.
click "$select" 1
show 'text=Please select a project first.' 'the message "Please select a project first."'
shot 05-please-select-a-project 'text=Please select a project first.'
keys Return
closed 'text=Please select a project first.' 'the message "Please select a project first."'
still_shown "$select" "the Select a Project dialog"
click "$select" 2
closed "$select" "the Select a Project dialog"
# The second fetch: beta, then the folder C:\work\fetch in the browser.
show "$select" "the Select a Project dialog of the second fetch"
click "$select" 4019 =beta
holds "$select" "  selected $beta_index"
click "$select" 1
closed "$select" "the Select a Project dialog"
show "$browser" "the folder browser"
holds "$browser" 'control 14146 Static "Where do you want the project to be placed?"'
shot 06-folder-browser "$browser"
click "$browser" 14145 '=Desktop/My Computer/(C:)/work/fetch'
holds "$browser" '  selected "fetch"'
shot 07-folder-browser-chosen "$browser"
click "$browser" 1
closed "$browser" "the folder browser"
# The third: alpha by a double click, then Cancel in the browser.
show "$select" "the Select a Project dialog of the third fetch"
double "$select" 4019 =alpha
show "$browser" "the folder browser after a double click"
click "$browser" 2
closed "$browser" "the folder browser"
session_finish
if session_ran; then
  expect "fetch cancelled" 'SccGetProjPath: SCC_E_UNKNOWNERROR (-30)' 'project: ' 'local path: '
  expect fetch 'SccGetProjPath: SCC_OK (0)' 'project: beta' 'local path: C:\work\fetch\beta\' 'new: 0'
  expect "open fetched" 'SccOpenProject: SCC_OK (0)'
  expect "browser cancelled" 'SccGetProjPath: SCC_OK (0)' 'project: ' 'local path: '
  expect_file "$drive/work/fetch/beta/readme.txt"
  expect_file "$drive/work/fetch/beta/CVS/Entries"
  checks=$((checks + 1))
  # The Windows client writes text files with CR LF.
  grep -qx $'the beta module\r' "$drive/work/fetch/beta/readme.txt" 2>/dev/null ||
    fail "the fetched beta/readme.txt is not the repository's (with CR LF)"
  expect_no_file "$drive/work/fetch/alpha"
fi

# ---------------------------------------------------------------------------------------------------
# The check-in conflict question, the name of a new project that is taken, and the other messages.
user_checkout lib
lib=$drive/work/lib
# Both files checked out and changed here (no dialog), then another user commits a change to each.
session_start edit <<'EOF'
echo -- open
open lib C:\work\lib
echo -- edit
checkout C:\work\lib\a.c C:\work\lib\b.c
write C:\work\lib\a.c line 1\nline 2\nline 3\nline 4\nline 5 changed here\n
write C:\work\lib\b.c line 1\nline 2\nline 3\nline 4\nline 5 changed here\n
close
EOF
session_finish
expect open 'SccOpenProject: SCC_OK (0)'
expect edit 'SccCheckout: SCC_OK (0)'
(cd "$work" && cvs -Q -d "$repo" checkout -d other lib &&
  printf 'line 1 by the other user\nline 2\nline 3\nline 4\nline 5\n' >other/a.c &&
  printf 'line 1 by the other user\nline 2\nline 3\nline 4\nline 5\n' >other/b.c &&
  cvs -Q -d "$repo" commit -m "other user" other/a.c other/b.c)
mkdir -p "$drive/work/lib2" "$drive/work/foreign/CVS"
session_start conflict <<'EOF'
echo -- open foreign
open foreign C:\work\foreign
echo -- open
open lib C:\work\lib
echo -- checkin merged
checkin -m "line five" C:\work\lib\a.c
echo -- checkin refused
checkin -m "line five" C:\work\lib\b.c
echo -- name taken
projpath lib C:\work\lib2 new
echo -- close
close
EOF
foreign='text=Please rename the folder named "CVS" under the project folder'
question='starts=There are some errors when committing.'
taken='text=There is a project with the same name in the repository.'
show "$foreign" 'the message of a foreign CVS folder' 60
shot 08-foreign-cvs-folder "$foreign"
holds "$foreign" 'window #32770 "Error"'
keys Return
closed "$foreign" 'the message of a foreign CVS folder'
show "$question" 'the check-in conflict question' 60
shot 10-checkin-conflict "$question"
holds "$question" 'control 65535 Static "There are some errors when committing.\nDo you want to update your local file(s) with the file(s) in repository?\nThey will be merged together if they are different."' \
  'control 1 Button "OK" default' 'control 2 Button "Cancel"'
click "$question" 1
closed "$question" 'the check-in conflict question'
show "$question" 'the second check-in conflict question' 60
click "$question" 2
closed "$question" 'the second check-in conflict question'
show "$taken" 'the message of a taken project name' 60
shot 11-project-name-taken "$taken"
click "$taken" 1
closed "$taken" 'the message of a taken project name'
session_finish
if session_ran; then
  expect "open foreign" 'SccOpenProject: SCC_E_INITIALIZEFAILED (-1)'
  expect open 'SccOpenProject: SCC_OK (0)'
  # OK: the commit's messages (as information lines while it runs, then as error lines), then the
  # update's, reach the text-out callback, one line a call, and the update merged; the file was merged,
  # not checked in (-18).
  expect "checkin merged" 'SccCheckin: SCC_E_VERIFYMERGE (-18)'
  expect_not "checkin merged" 'text-out holds a line break'
  checks=$((checks + 3))
  [ "$(step "checkin merged" | grep -c 'text-out (type 3):')" -ge 1 ] &&
    [ "$(step "checkin merged" | grep -c 'text-out (type 1):')" -ge 1 ] ||
    fail "the check-in answered with OK did not show the commit's error lines and the update's lines"
  step "checkin merged" | grep -q 'Up-to-date check failed' ||
    fail "the failed commit's output did not reach the text-out callback"
  step "checkin merged" | grep -q 'Merging differences between .* into a.c' ||
    fail "the update's output did not reach the text-out callback"
  checks=$((checks + 1))
  [ "$(sed -n '1p;5p' "$lib/a.c" 2>/dev/null | tr -d '\r' | tr '\n' '|')" = 'line 1 by the other user|line 5 changed here|' ] ||
    fail "a.c was not merged by the update: $(tr '\n' '|' <"$lib/a.c")"
  # Cancel: -9, the commit's lines only (as information while it ran, then the same as error lines),
  # no update, and the file still checked out (writable): it was not checked in.
  expect "checkin refused" 'SccCheckin: SCC_E_CHECKINCONFLICT (-9)'
  expect_not "checkin refused" 'Merging differences'
  checks=$((checks + 3))
  [ "$(step "checkin refused" | grep -c 'text-out (type 3):')" -ge 1 ] &&
    [ "$(step "checkin refused" | grep -c 'text-out (type 1):')" = "$(step "checkin refused" | grep -c 'text-out (type 3):')" ] ||
    fail "the check-in answered with Cancel did not show only the commit's lines"
  [ "$(head -1 "$lib/b.c" 2>/dev/null | tr -d '\r')" = 'line 1' ] || fail "b.c was updated although the question was cancelled"
  has_write_bits "$lib/b.c" || fail "b.c was made read-only although it was not checked in"
  expect "name taken" 'SccGetProjPath: SCC_E_UNKNOWNERROR (-30)'
  checks=$((checks + 1))
  [ "$(head_revision lib/a.c)" = 1.2 ] || fail "lib/a.c,v: head revision $(head_revision lib/a.c), expected 1.2"
fi

# ---------------------------------------------------------------------------------------------------
# Properties and Folder differences on the lib working copy the conflict session left: a.c merged
# (modified here), b.c changed here while the repository has a newer revision (that merges cleanly), and a
# new file not under control. Looking changes nothing.
printf 'not yet added\n' >"$lib/new.txt"
lib_before=$(cat "$lib/a.c" "$lib/b.c" "$lib/CVS/Entries" | md5sum)
session_start info <<'EOF'
echo -- open
open lib C:\work\lib
echo -- properties
properties C:\work\lib\a.c
echo -- not controlled
properties C:\work\lib\new.txt
echo -- dirdiff
dirdiff C:\work\lib
echo -- dirdiff quick
dirdiff contents C:\work\lib
close
EOF
props='title=Properties of a.c'
show "$props" "the Properties window" 60
shot 40-properties "$props"
holds "$props" 'control 4150 Static "File:"' 'control 4151 Edit "a.c"' 'control 4152 Static "Status:"' \
  'control 4153 Edit "Locally Modified"' 'control 4154 Static "Working revision:"' 'control 4155 Edit "1.2"' \
  'control 4156 Static "Repository revision:"' 'control 4157 Edit "1.2"' \
  'control 4158 Static "Repository file:"' "control 4159 Edit \"$win_repo/lib/a.c,v\"" \
  'control 4160 Static "Sticky tag:"' 'control 4161 Edit "none"' 'control 4162 Static "Sticky date:"' \
  'control 4163 Edit "none"' 'control 4164 Static "Keyword mode:"' \
  'control 4165 Edit "-kkv (the default: keywords with their values)"' \
  'control 4166 Static "In the working copy (CVS/Entries):"' '  | Revision:  1.2' \
  '  | Written:   none (a new file, or the result of a merge)' '  | Options:   none' '  | Tag/date:  none' \
  'control 2 Button "Close" default' 'focus 2'
# Tab moves from Close to the first value, whose text cannot be changed by typing.
keys Tab
holds "$props" 'focus 4151'
typed 'typed'
holds "$props" 'control 4151 Edit "a.c"'
# A larger window: Close follows the corner.
close_at() { dump_of "$1" | sed -n 's/^control 2 Button "Close" at \(-*[0-9]*,-*[0-9]*\) .*/\1/p'; }
close_before=$(close_at "$props")
[ -n "$broken" ] || drv size "$props" 700 460 >/dev/null || ui_fail "the Properties window could not be resized"
sleep 0.5
show "$props" "the resized Properties window"
shot 41-properties-resized "$props"
if [ -z "$broken" ]; then
  checks=$((checks + 1))
  close_after=$(close_at "$props")
  [ -n "$close_after" ] && [ "$close_after" != "$close_before" ] ||
    fail "info: Close did not follow the corner of the resized Properties window ($close_before, $close_after)"
fi
keys Escape
closed "$props" "the Properties window"
folder='title=Folder differences'
show "$folder" "the Folder differences window" 60
shot 45-folder-differences "$folder"
holds "$folder" 'control 4170 Static "3 files in C:\work\lib\ differ from the repository:"' \
  '  row 0: "M  Modified" | "a.c"' '  row 1: "M  Modified" | "b.c"' \
  '  row 2: "?  Not under version control" | "new.txt"' 'control 2 Button "Close" default' 'focus 4171'
keys Tab
holds "$folder" 'focus 2'
close_before=$(close_at "$folder")
[ -n "$broken" ] || drv size "$folder" 640 480 >/dev/null || ui_fail "the Folder differences window could not be resized"
sleep 0.5
show "$folder" "the resized Folder differences window"
shot 46-folder-differences-resized "$folder"
if [ -z "$broken" ]; then
  checks=$((checks + 1))
  close_after=$(close_at "$folder")
  [ -n "$close_after" ] && [ "$close_after" != "$close_before" ] ||
    fail "info: Close did not follow the corner of the resized Folder differences window"
fi
keys Escape
closed "$folder" "the Folder differences window"
session_finish
if session_ran; then
  expect open 'SccOpenProject: SCC_OK (0)'
  expect properties 'SccProperties: SCC_OK (0)'
  expect "not controlled" 'SccProperties: SCC_E_FILENOTCONTROLLED (-11)'
  expect dirdiff 'SccDirDiff: SCC_I_FILEDIFFERS (6)'
  expect "dirdiff quick" 'SccDirDiff: SCC_I_FILEDIFFERS (6)'
  checks=$((checks + 1))
  [ "$(cat "$lib/a.c" "$lib/b.c" "$lib/CVS/Entries" | md5sum)" = "$lib_before" ] ||
    fail "looking at the properties and the folder's differences changed the working copy"
fi

# ---------------------------------------------------------------------------------------------------
# Add from Source Control: the user's working copy of shelf lacks what another user added since (a
# binary file in a new folder, a name with a space, a file two new folders down). The window lists each
# folder as it is opened; the picked files land read-only and controlled at their places in the working
# copy (their folders made part of it), readme.txt, already there, is left as it is; an Add with nothing
# picked is refused and Cancel fetches nothing; after SCC_OPT_SHARESUBPROJ the IDE's folder, which is
# no working folder yet, receives the picked file and becomes a working folder of its repository folder.
mkdir -p "$work/import/shelf/docs"
printf 'shelf\n' >"$work/import/shelf/readme.txt"
printf 'guide\n' >"$work/import/shelf/docs/guide.txt"
(cd "$work/import/shelf" && cvs -Q -d "$repo" import -m "shelf start" shelf vendor start)
user_checkout shelf
shelf=$drive/work/shelf
printf 'BM\x00\x01\x1a\r\n\xff' >"$work/logo.bmp"
(cd "$work" && cvs -Q -d "$repo" checkout -d shelf-other shelf && cd shelf-other &&
  mkdir -p art tools/deep && cp "$work/logo.bmp" art/logo.bmp && printf 'notes\n' >'docs/release notes.txt' &&
  printf 'build\n' >tools/deep/build.txt && cvs -Q add art tools && cvs -Q add tools/deep &&
  cvs -Q add -kb art/logo.bmp && cvs -Q add 'docs/release notes.txt' tools/deep/build.txt &&
  cvs -Q commit -m "other user")
session_start addfromscc <<'EOF'
echo -- open
open shelf C:\work\shelf
echo -- add from the repository
addfromscc
echo -- cancelled
addfromscc
echo -- share
sharesubproj
echo -- into a folder
addfromscc C:\work\elsewhere\notes
close
EOF
adder='title=Add from Source Control'
show "$adder" 'the Add from Source Control window' 60
shot 60-add-from-source-control "$adder"
holds "$adder" 'control 4750 Static "Pick the files of shelf to add. Double-click a folder to open it, a file to pick it."' \
  '  row 0: "[+] art" | ""' '  row 1: "[+] docs" | ""' '  row 2: "[+] tools" | ""' '  row 3: "     readme.txt" | ""' \
  'control 4752 Static "No files picked."' 'control 1 Button "Add" default' 'control 2 Button "Cancel"'
# tools, then deep inside it, then build.txt; art and logo.bmp; readme.txt by the button.
double "$adder" 4751 2
double "$adder" 4751 3
holds "$adder" '  row 2: "[-] tools" | ""' '  row 3: "        [-] deep" | ""' '  row 4: "                     build.txt" | ""'
double "$adder" 4751 4
double "$adder" 4751 0
double "$adder" 4751 1
click "$adder" 4751 6
holds "$adder" 'control 4753 Button "Pick"'
click "$adder" 4753
shot 61-add-from-source-control-picked "$adder"
holds "$adder" '  row 0: "[-] art" | ""' '  row 1: "             logo.bmp" | "Yes"' '  row 5: "                     build.txt" | "Yes"' \
  '  row 6: "     readme.txt" | "Yes"' 'control 4752 Static "3 files picked."' 'control 4753 Button "Leave out"'
click "$adder" 1
closed "$adder" 'the Add from Source Control window'
# Nothing picked: Add is refused and the window stays; then Cancel.
show "$adder" 'the second Add from Source Control window' 60
click "$adder" 1
nothing='text=Please pick at least one file.'
show "$nothing" 'the message of an Add with nothing picked'
shot 62-please-pick-a-file "$nothing"
keys Return
closed "$nothing" 'the message of an Add with nothing picked'
still_shown "$adder" 'the Add from Source Control window'
click "$adder" 2
closed "$adder" 'the second Add from Source Control window'
# Into the IDE's folder: docs, then release notes.txt.
show "$adder" 'the third Add from Source Control window' 60
double "$adder" 4751 1
double "$adder" 4751 3
shot 63-add-from-source-control-into-folder "$adder"
holds "$adder" '  row 2: "             guide.txt" | ""' '  row 3: "             release notes.txt" | "Yes"'
click "$adder" 1
closed "$adder" 'the third Add from Source Control window'
session_finish
if session_ran; then
  expect "add from the repository" 'SccAddFromScc: SCC_OK (0)' 'files: 3' 'file: tools\deep\build.txt' \
    'file: art\logo.bmp' 'file: readme.txt' 'SccAddFromScc (free): SCC_OK (0)' 'names freed'
  expect cancelled 'SccAddFromScc: SCC_I_OPERATIONCANCELED (2)' 'files: 0'
  expect share 'SccSetOption: SCC_I_SHARESUBPROJOK (7)'
  expect "into a folder" 'SccAddFromScc: SCC_OK (0)' 'files: 1' 'file: release notes.txt' 'names freed'
  expect_file "$shelf/tools/deep/build.txt"
  expect_file "$shelf/art/logo.bmp"
  expect_no_file "$shelf/docs/release notes.txt"
  checks=$((checks + 6))
  cmp -s "$work/logo.bmp" "$shelf/art/logo.bmp" || fail "art/logo.bmp is not the repository's bytes"
  grep -q '^/logo.bmp/1.1/.*/-kb/' "$shelf/art/CVS/Entries" || fail "art/logo.bmp is not kept binary in CVS/Entries"
  [ "$(tr -d '\r' <"$shelf/tools/deep/build.txt")" = build ] || fail "tools/deep/build.txt is not the repository's text"
  ! has_write_bits "$shelf/tools/deep/build.txt" || fail "tools/deep/build.txt was fetched writable"
  tr -d '\r' <"$shelf/CVS/Entries" | grep -qx 'D/tools////' || fail "tools is not part of the working copy"
  checks=$((checks + 2))
  is_hidden "$shelf/tools/deep/CVS" || fail "tools\\deep\\CVS is not hidden"
  is_hidden "$drive/work/elsewhere/notes/CVS" || fail "C:\\work\\elsewhere\\notes\\CVS is not hidden"
  [ "$(tr -d '\r' <"$drive/work/elsewhere/notes/CVS/Repository")" = shelf/docs ] ||
    fail "C:\\work\\elsewhere\\notes did not become a working folder of shelf/docs"
  expect_file "$drive/work/elsewhere/notes/release notes.txt"
  expect_no_file "$drive/work/elsewhere/notes/guide.txt"
fi

# ---------------------------------------------------------------------------------------------------
# The options sheet: the General page with the protocols of "info", the File Type page and the Files
# type dialog, with the messages of each.
session_start options <<'EOF'
echo -- options
options
EOF
sheet='control=12320'
rule='title=Files type'
show "$sheet" "the options sheet" 60
shot 12-options-general "$sheet"
# The sheet's caption names it.
show 'title=Corvane Options' "the options sheet's caption"
holds "$sheet" '  tab 0: "General"' '  tab 1: "File Type"' '  tab 2: "Commands"' '  selected 0' \
  'control 4051 Static "Protocols"' 'control 4052 ComboBox "local"' \
  '  item 0: "local"' '  item 1: "ext"' '  item 2: "pserver"' '  item 3: "server"' '  item 4: "fork"' \
  'control 4053 Button "Encrypt communication" unchecked' 'control 4055 Edit "5"' '  range 1..9 position 5' \
  'control 4057 Static "Please specify the Repository"' "control 4058 Edit \"$win_repo\"" 'control 4059 Button "..."' \
  'control 4800 Static "CVS client"' "control 4801 Edit \"$win_install\\cvs.exe\"" 'control 4802 Button "&Test"' \
  'control 4060 Static "Client: GNU CVS 1.12.13"'
# The client line follows the path box: a client that is not there, told on leaving the box (typing
# alone asks nothing), and a file that is no program, told on Test; the client typed back answers as
# it did when the page opened (its answer learned then).
click "$sheet" 4801
keys End shift+Home BackSpace
typed 'C:\nowhere\cvs.exe'
holds "$sheet" 'control 4060 Static "Client: GNU CVS 1.12.13"'
keys Tab
holds "$sheet" 'control 4060 Static "Client: not found"'
shot 70-options-client-not-found "$sheet"
click "$sheet" 4801
keys End shift+Home BackSpace
typed "$win_install\\config.ini"
click "$sheet" 4802
holds "$sheet" "control 4060 Static \"Client: could not be started: Bad EXE format for $win_install\\config.ini\""
shot 71-options-client-not-started "$sheet"
click "$sheet" 4801
keys End shift+Home BackSpace
typed "$win_install\\cvs.exe"
click "$sheet" 4802
holds "$sheet" "control 4801 Edit \"$win_install\\cvs.exe\"" 'control 4060 Static "Client: GNU CVS 1.12.13"'
# The protocol list, dropped down, and closed again by a second click.
click "$sheet" 4052
show 'class=ComboLBox' "the drop-down list of protocols"
# A plain list: its background, the text, the selected line and its text.
shot 13-options-protocols "$sheet" 4
click "$sheet" 4052
closed 'class=ComboLBox' "the drop-down list of protocols"
# OK with an empty repository: the message, and the sheet stays.
click "$sheet" 4058
keys End shift+Home BackSpace
click "$sheet" 1
show 'text=You must specify an Repository' 'the message "You must specify an Repository"'
shot 14-no-repository 'text=You must specify an Repository'
keys Return
closed 'text=You must specify an Repository' 'the message "You must specify an Repository"'
still_shown "$sheet" "the options sheet"
# The File Type page: the default rules.
click "$sheet" 12320 '=File Type'
holds "$sheet" '  selected 1' '  columns: "File extensive" 118 | "File type" 128' '  row 0: "" | "BINARY"' \
  '  row 1: "aps" | "IGNORE"' '  row 15: "manifest" | "UNICODE"' '  row 22: "suo" | "IGNORE"' \
  '  row 25: "vcproj" | "TEXT"' 'control 4031 Button "&Add"' 'control 4032 Button "&Remove"' \
  'control 4033 Button "&Property"' 'control 12321 Button "&Apply" disabled'
shot 15-options-file-type "$sheet"
# "&Add": the Files type dialog; OK without an extension gives its message.
click "$sheet" 4031
show "$rule" "the Files type dialog from Add"
holds "$rule" 'control 4040 Static "File extension"' 'control 4041 Edit ""' 'control 4042 Static "File Type"' \
  'control 4043 ComboBox "TEXT"' '  selected 0' '  item 0: "TEXT"' '  item 1: "BINARY"' '  item 2: "UNICODE"' \
  '  item 3: "IGNORE"'
shot 16-files-type "$rule"
click "$rule" 1
show 'text=Please fulfill the file extension' 'the message "Please fulfill the file extension"'
shot 17-no-extension 'text=Please fulfill the file extension'
keys Return
closed 'text=Please fulfill the file extension' 'the message "Please fulfill the file extension"'
# The rule xyz = BINARY: typed, and chosen from the drop-down list with the keyboard.
click "$rule" 4041
typed xyz
click "$rule" 4043
keys Down Return
holds "$rule" 'control 4041 Edit "xyz"' 'control 4043 ComboBox "BINARY"'
click "$rule" 1
closed "$rule" "the Files type dialog"
holds "$sheet" '  row 26: "xyz" | "BINARY"' 'control 12321 Button "&Apply"'
# A double click on a rule opens it with its kind chosen; Escape leaves it.
double "$sheet" 4030 =manifest
show "$rule" "the Files type dialog from a double click"
holds "$rule" 'control 4041 Edit "manifest"' 'control 4043 ComboBox "UNICODE"'
shot 18-files-type-rule "$rule"
keys Escape
closed "$rule" "the Files type dialog"
# Back on General: a new local repository; OK tells that it will be initialised, then closes the sheet.
click "$sheet" 12320 '=General'
click "$sheet" 4058
typed 'C:\newrepo'
click "$sheet" 1
show 'text=Corvane will initial this folder' 'the message "Corvane will initial this folder"'
shot 19-will-initialise 'text=Corvane will initial this folder'
keys Return
closed "$sheet" "the options sheet"
session_finish
if session_ran; then
  expect options 'SccRunScc: SCC_OK (0)'
  expect_file "$drive/newrepo/CVSROOT/history"
  expect_setting Cvsroot 'C:\newrepo'
  expect_setting Protocol local
  expect_setting Compressionlevel 5
  expect_setting IsEncryptCommun 0
  expect_setting xyz BINARY
  expect_setting manifest UNICODE
  expect_setting suo IGNORE
fi

# The sheet again: the saved settings shown, a level out of range, a rule without a kind (as an add
# leaves one for an extension the table lacks), and Cancel.
printf 'new=\r\n' >>"$config"
cp "$config" "$work/config-before-cancel.ini"
session_start options-again <<'EOF'
echo -- options
options
EOF
show "$sheet" "the options sheet" 60
holds "$sheet" 'control 4058 Edit "C:\newrepo"' 'control 4052 ComboBox "local"'
click "$sheet" 4055
keys End shift+Home BackSpace
typed 0
click "$sheet" 1
show 'text=Please enter an integer between 1 and 9.' 'the message "Please enter an integer between 1 and 9."'
shot 20-zip-level-range 'text=Please enter an integer between 1 and 9.'
keys Return
closed 'text=Please enter an integer between 1 and 9.' 'the message "Please enter an integer between 1 and 9."'
still_shown "$sheet" "the options sheet"
click "$sheet" 4055
keys End shift+Home BackSpace
typed 5
click "$sheet" 12320 '=File Type'
has_rules "$sheet" 'new ' 'xyz BINARY' 'manifest UNICODE'
double "$sheet" 4030 =new
show "$rule" "the Files type dialog of a rule without a kind"
holds "$rule" 'control 4041 Edit "new"' 'control 4043 ComboBox ""'
click "$rule" 1
show 'text=Please select a file type' 'the message "Please select a file type"'
shot 21-no-file-type 'text=Please select a file type'
keys Return
closed 'text=Please select a file type' 'the message "Please select a file type"'
still_shown "$rule" "the Files type dialog"
keys Escape
closed "$rule" "the Files type dialog"
click "$sheet" 2
closed "$sheet" "the options sheet"
session_finish
if session_ran; then
  expect options 'SccRunScc: SCC_OK (0)'
  checks=$((checks + 1))
  cmp -s "$config" "$work/config-before-cancel.ini" || fail "Cancel of the options sheet changed config.ini"
fi

# ---------------------------------------------------------------------------------------------------
# A standard user: the DLL's folder and its config.ini are not the user's to write, as an install for
# every user of the machine leaves them to a user without administrator rights. Tests run as root, who
# may write any file whatever its mode bits, so the folder and the file are made immutable instead.
# The options sheet's changes go to the user's own file in the application-data folder, a new session
# (a new process) shows them over the machine's defaults, the idle folder is the user's temporary one,
# and a write that reaches no file is shown on the page and answered with an error.
user_config=$drive/users/$(id -un)/AppData/Roaming/Corvane/config.ini
user_temp=$drive/users/$(id -un)/Temp/Corvane
rm -f "$user_config"
rm -rf "$install/temp" "$user_temp"
cp "$config" "$work/config-before-user.ini"
if ! chattr +i "$config" "$install" 2>/dev/null; then
  echo "== SKIPPED: the standard user's settings (chattr +i is not allowed here, so no folder is unwritable for root)"
else
  session_start options-user <<'EOF'
echo -- options
options
echo -- close
close
EOF
  show "$sheet" "the options sheet of a standard user" 60
  click "$sheet" 4055
  keys End shift+Home BackSpace
  typed 3
  click "$sheet" 12320 '=File Type'
  click "$sheet" 4031
  show "$rule" "the Files type dialog from Add"
  click "$rule" 4041
  typed usr
  click "$rule" 1
  closed "$rule" "the Files type dialog"
  click "$sheet" 1
  closed "$sheet" "the options sheet of a standard user"
  session_finish
  if session_ran; then
    expect options 'SccRunScc: SCC_OK (0)'
    checks=$((checks + 1))
    cmp -s "$config" "$work/config-before-user.ini" || fail "the options sheet of a standard user changed the machine's config.ini"
    checks=$((checks + 1))
    { tr -d '\r' <"$user_config" | grep -qixF 'Compressionlevel=3' && tr -d '\r' <"$user_config" | grep -qixF 'usr=TEXT'; } 2>/dev/null ||
      fail "the user's own config.ini lacks the changes; it holds:$(echo; tr -d '\r' <"$user_config" 2>&1 | sed 's/^/    | /')"
    checks=$((checks + 1))
    [ -d "$user_temp" ] && [ ! -e "$install/temp" ] || fail "the idle folder is not the user's Temp\\Corvane"
  fi

  # A new process: the changes shown over the machine's defaults. Then the user's own file cannot be
  # written either: OK shows the failure, the sheet stays open, and Cancel answers an error.
  chattr +i "$user_config" 2>/dev/null || fail "the user's own config.ini is missing"
  session_start options-user-again <<'EOF'
echo -- options
options
EOF
  show "$sheet" "the options sheet of a standard user, again" 60
  holds "$sheet" 'control 4055 Edit "3"' 'control 4058 Edit "C:\newrepo"'
  click "$sheet" 12320 '=File Type'
  has_rules "$sheet" 'usr TEXT' 'xyz BINARY'
  click "$sheet" 12320 '=General'
  click "$sheet" 4055
  keys End shift+Home BackSpace
  typed 4
  click "$sheet" 1
  failed_write='starts=The settings could not be saved: '
  show "$failed_write" "the message of a failed write"
  holds "$failed_write" "control 65535 Static \"The settings could not be saved: C:\\users\\$(id -un)\\AppData\\Roaming\\Corvane\\config.ini cannot be written. Your changes are not kept.\""
  shot 22-settings-not-saved "$failed_write"
  keys Return
  closed "$failed_write" "the message of a failed write"
  still_shown "$sheet" "the options sheet"
  click "$sheet" 2
  closed "$sheet" "the options sheet"
  session_finish
  if session_ran; then
    expect options 'SccRunScc: SCC_E_NONSPECIFICERROR (-15)'
    checks=$((checks + 1))
    tr -d '\r' <"$user_config" | grep -qixF 'Compressionlevel=3' || fail "the failed write changed the user's config.ini"
  fi
  chattr -i "$config" "$install" "$user_config" 2>/dev/null || true
fi
rm -f "$user_config"

# ---------------------------------------------------------------------------------------------------
# Differences: a file edited here against its base and against another user's later revision, a
# binary file, a file that is the same once letter case and white space are left out, and one saved
# again unchanged. The working copy's text files have CR LF, as the Windows client and a Windows editor
# write them, and the repository's LF: only the lines edited differ. The window grows with its border;
# the mouse, Escape, Tab and Space work it.
mkdir -p "$work/import/diffs"
printf 'int twice(int x)\n{\n    return x + x;\n}\n' >"$work/import/diffs/main.c"
printf 'Same text\n' >"$work/import/diffs/same.c"
printf 'Kept as it is\nsecond line\n' >"$work/import/diffs/keep.c"
printf 'BM\x00\x01\x02\xff' >"$work/import/diffs/logo.bmp"
(cd "$work/import/diffs" && cvs -Q -d "$repo" import -m "diffs start" diffs vendor start)
(cd "$work" && cvs -Q -d "$repo" checkout -d diffs-other diffs && cd diffs-other && cvs -Q admin -kb logo.bmp)
user_checkout diffs
diffs=$drive/work/diffs
# The options flows pointed the provider at another repository: this one, until the block ends.
cp "$config" "$work/config-before-differences.ini"
usual_config
checks=$((checks + 1))
[ "$(cat "$diffs/keep.c" 2>/dev/null)" = $'Kept as it is\r\nsecond line\r' ] ||
  fail "the Windows client's checkout of diffs/keep.c is not the repository's text with CR LF"
chmod u+w "$diffs/main.c" "$diffs/same.c" "$diffs/logo.bmp" "$diffs/keep.c"
printf 'int twice(int x)\r\n{\r\n    return 2 * x;\r\n}\r\n' >"$diffs/main.c"
printf 'same  TEXT\r\n' >"$diffs/same.c"
# Saved again as it was, at another time than the checkout's: the client has to read its contents.
printf 'Kept as it is\r\nsecond line\r\n' >"$diffs/keep.c"
touch -d '1 minute ago' "$diffs/keep.c"
printf 'BM\x00\x01\x03\xff' >"$diffs/logo.bmp"
(cd "$work/diffs-other" && printf '// Doubles x.\nint twice(int x)\n{\n    return x + x;\n}\n' >main.c &&
  cvs -Q -d "$repo" commit -m "other user" main.c)
session_start differences <<'EOF'
echo -- open
open diffs C:\work\diffs
echo -- diff main
diff visual C:\work\diffs\main.c
echo -- diff binary
diff visual C:\work\diffs\logo.bmp
echo -- diff same
diff visual ignorecase ignorespace C:\work\diffs\same.c
echo -- diff unchanged
diff visual C:\work\diffs\keep.c
echo -- close
close
EOF
differences='title=Differences'
show "$differences" "the Differences window" 60
holds "$differences" 'control 4130 Static "File: main.c"' 'control 4131 Static "&Compared with:"' \
  'control 4132 ComboBox "revision 1.1.1.1 (the working copy'"'"'s base)"' \
  '  item 1: "revision 1.2 (the latest in the repository)"' \
  'control 4133 Static "The file differs from revision 1.1.1.1: 1 line added, 1 line removed."' \
  'control 4134 Static "Every difference is shown."' '  | @@ -1,4 +1,4 @@' '  | -    return x + x;' \
  '  | +    return 2 * x;' 'control 2 Button "Close" default'
# The lines not edited are context, each once: the CR LF of the working file is no difference.
holds "$differences" '  |  int twice(int x)' '  |  {' '  |  }'
shot 35-differences "$differences"
# Larger by its border: the text grows and Close follows the corner.
placed() { dump_of "$differences" | sed -n "s/^control $1 .* at \(-\?[0-9]*\),\(-\?[0-9]*\) \([0-9]*\)x\([0-9]*\)\( .*\)\?\$/\1 \2 \3 \4/p"; }
read -r _ _ text_w text_h <<<"$(placed 4135)"
read -r close_x close_y _ _ <<<"$(placed 2)"
drv size "$differences" 760 520 >/dev/null || ui_fail "the Differences window could not be sized"
show "$differences" "the Differences window, sized"
read -r _ _ text_w2 text_h2 <<<"$(placed 4135)"
read -r close_x2 close_y2 _ _ <<<"$(placed 2)"
checks=$((checks + 1))
[ $((text_w2 - text_w)) -eq $((close_x2 - close_x)) ] && [ $((text_h2 - text_h)) -eq $((close_y2 - close_y)) ] &&
  [ "$text_w2" -gt "$text_w" ] && [ "$text_h2" -gt "$text_h" ] ||
  fail "differences: sized, the text went from ${text_w}x${text_h} to ${text_w2}x${text_h2} and Close from $close_x,$close_y to $close_x2,$close_y2"
# The latest revision, chosen from the drop-down list with the keyboard.
click "$differences" 4132
keys Down Return
holds "$differences" 'control 4132 ComboBox "revision 1.2 (the latest in the repository)"' \
  'control 4133 Static "The file differs from revision 1.2: 1 line added, 2 lines removed."' \
  '  | -// Doubles x.' '  | +    return 2 * x;'
shot 36-differences-head "$differences"
# Removed lines on red, added lines on green.
has_colour 36-differences-head '#FFE2E2' "the removed lines of the Differences window are not on red"
has_colour 36-differences-head '#DDFFDD' "the added line of the Differences window is not on green"
keys Escape
closed "$differences" "the Differences window"
show "$differences" "the Differences window of a binary file"
holds "$differences" 'control 4130 Static "File: logo.bmp"' \
  'control 4133 Static "The file is binary and is not the same as revision 1.1.1.1."' '  | Binary files differ.'
shot 37-differences-binary "$differences"
click "$differences" 2
closed "$differences" "the Differences window of a binary file"
show "$differences" "the Differences window of a file that is the same"
holds "$differences" 'control 4133 Static "The file is the same as revision 1.1.1.1."' \
  'control 4134 Static "Letter case and changes in the amount of white space are ignored."'
shot 38-differences-same "$differences"
# Tab moves from the text to Close (the drop-down list of one revision is disabled); Space presses it.
keys Tab space
closed "$differences" "the Differences window of a file that is the same"
# Saved again unchanged, with CR LF against the repository's LF: the same, with nothing ignored.
show "$differences" "the Differences window of a file saved again unchanged"
holds "$differences" 'control 4130 Static "File: keep.c"' \
  'control 4133 Static "The file is the same as revision 1.1.1.1."' \
  'control 4134 Static "Every difference is shown."' 'control 4135 RichEdit20A ""'
shot 39-differences-unchanged "$differences"
click "$differences" 2
closed "$differences" "the Differences window of a file saved again unchanged"
session_finish
if session_ran; then
  expect open 'SccOpenProject: SCC_OK (0)'
  expect "diff main" 'SccDiff: SCC_I_FILEDIFFERS (6)'
  expect "diff binary" 'SccDiff: SCC_I_FILEDIFFERS (6)'
  expect "diff same" 'SccDiff: SCC_OK (0)'
  expect "diff unchanged" 'SccDiff: SCC_OK (0)'
fi
cp "$work/config-before-differences.ini" "$config"

# ---------------------------------------------------------------------------------------------------
# History: the revisions of two files newest first, the message and tags of the revision clicked, the
# other file picked by the keyboard, the window made larger, Escape closes it.
mkdir -p "$work/import/hist"
printf 'one\n' >"$work/import/hist/a.txt"
printf 'two\n' >"$work/import/hist/b.txt"
(cd "$work/import/hist" && cvs -Q -d "$repo" import -m "hist start" hist vendor start)
printf 'Second line\n----------------------------\nrevision 1.1\nstill the message\n' >"$work/hist-message.txt"
(cd "$work" && cvs -Q -d "$repo" checkout -d hist-other hist && cd hist-other &&
  printf 'one\ntwo\n' >a.txt && cvs -Q -d "$repo" commit -F "$work/hist-message.txt" a.txt &&
  cvs -Q -d "$repo" tag REL_1 a.txt &&
  printf 'one\ntwo\nthree\n' >a.txt && cvs -Q -d "$repo" commit -m "Third line" a.txt)
user_checkout hist
# The options sheet above pointed config.ini at another repository: back to this one.
usual_config
# log_date <file> <revision>: the date the client's log prints for it.
log_date() {
  cvs -d "$repo" rlog -r"$2" "hist/$1" 2>/dev/null | sed -n 's/^date: \([^;]*\);.*/\1/p' | head -1
}
# size_of <id>, place_of <id>: a control's outer size and its screen place in the History window.
size_of() {
  dump_of "$hist" | sed -n -E "s/^control $1 .* at -?[0-9]+,-?[0-9]+ ([0-9]+)x([0-9]+)( .*)?$/\1 \2/p" | head -1
}
place_of() {
  dump_of "$hist" | sed -n -E "s/^control $1 .* at (-?[0-9]+),(-?[0-9]+) [0-9]+x[0-9]+( .*)?$/\1 \2/p" | head -1
}
session_start history <<'EOF'
echo -- open
open hist C:\work\hist
echo -- history
history C:\work\hist\a.txt C:\work\hist\b.txt
echo -- close
close
EOF
hist='title=History'
show "$hist" "the History window" 60
holds "$hist" 'control 4111 ComboBox "a.txt"' '  item 0: "a.txt"' '  item 1: "b.txt"' \
  "  row 0: \"1.3\" | \"$(log_date a.txt 1.3)\" | \"root\" | \"Exp\" | \"+1 -0\"" \
  "  row 1: \"1.2\" | \"$(log_date a.txt 1.2)\" | \"root\" | \"Exp\" | \"+1 -0\"" \
  "  row 2: \"1.1\" | \"$(log_date a.txt 1.1)\" | \"root\" | \"Exp\" | \"\"" \
  "  row 3: \"1.1.1.1\" | \"$(log_date a.txt 1.1.1.1)\" | \"root\" | \"Exp\" | \"+0 -0\"" \
  '  selected 0' '  | Third line' 'control 2 Button "Close" default'
# The client's log comes with CR LF: each line of the message ends once, and the repository file is the
# one the client names on its drive.
holds "$hist" 'control 4116 Edit "Third line\r\n"' \
  "control 4112 Static \"Head revision 1.3, keyword mode kv, 4 revisions, repository file $win_repo/hist/a.txt,v\""
shot 30-history "$hist"
# The revision with the tag and a separator line in its message, by the mouse.
click "$hist" 4114 1
holds "$hist" '  | Second line' '  | ----------------------------' '  | revision 1.1' '  | still the message' \
  '  item 0: "REL_1"' 'control 4116 Edit "Second line\r\n----------------------------\r\nrevision 1.1\r\nstill the message\r\n"'
shot 31-history-tagged-revision "$hist"
# Compare: the selected revision with the working file (the first item beside the button) in the
# Differences window, the added line in colour; Annotate: each line of the revision with the
# revision, author and date of its last change. The History window stays open behind them.
holds "$hist" 'control 4603 ComboBox "the working file"' 'control 4601 Button "C&ompare"' \
  'control 4604 Button "&Annotate"'
click "$hist" 4601
compared='title=Differences'
show "$compared" "the Differences window of revision 1.2 and the working file"
holds "$compared" 'control 4130 Static "File: a.txt"' 'control 4132 ComboBox "revision 1.2 with the working file" disabled' \
  'control 4133 Static "The working file differs from revision 1.2: 1 line added, 0 lines removed."' \
  '  | @@ -1,2 +1,3 @@' '  | +three'
shot 47-history-compare "$compared"
has_colour 47-history-compare '#DDFFDD' "the added line of the Differences window is not on green"
has_colour 47-history-compare '#E8EEFF' "the heading of the change in the Differences window is not on blue"
keys Escape
closed "$compared" "the Differences window of revision 1.2 and the working file"
click "$hist" 4604
annotate='title=Annotate'
show "$annotate" "the Annotate window of revision 1.2"
holds "$annotate" 'control 4610 Static "a.txt, revision 1.2"'
checks=$((checks + 1))
annotated=$(dump_of "$annotate")
grep -qE '^  row 0: "1" \| "1\.1" \| "root" \| "[0-9]{2}-[A-Z][a-z]{2}-[0-9]{2}" \| "one"$' <<<"$annotated" &&
  grep -qE '^  row 1: "2" \| "1\.2" \| "root" \| "[0-9]{2}-[A-Z][a-z]{2}-[0-9]{2}" \| "two"$' <<<"$annotated" ||
  fail "history: the Annotate window does not show each line with its revision: $annotated"
shot 48-history-annotate "$annotate"
keys Escape
closed "$annotate" "the Annotate window of revision 1.2"
# The other file by the keyboard: the label's letter goes to the drop-down list, the arrow picks.
keys alt+f Down
holds "$hist" 'control 4111 ComboBox "b.txt"' \
  "  row 0: \"1.1\" | \"$(log_date b.txt 1.1)\" | \"root\" | \"Exp\" | \"\"" \
  "  row 1: \"1.1.1.1\" | \"$(log_date b.txt 1.1.1.1)\" | \"root\" | \"Exp\" | \"+0 -0\"" '  | Initial revision'
shot 32-history-second-file "$hist"
# Larger: the list grows, the message and the Close button keep to the bottom and the right.
if [ -z "$broken" ]; then
  read -r list_w list_h <<<"$(size_of 4114)"
  read -r close_x close_y <<<"$(place_of 2)"
  drv size "$hist" 760 590 >/dev/null || ui_fail "the History window could not be resized"
  sleep 0.5
  read -r list_w2 list_h2 <<<"$(size_of 4114)"
  read -r close_x2 close_y2 <<<"$(place_of 2)"
  checks=$((checks + 1))
  if ! { [ "${list_w2:-0}" -gt "${list_w:-0}" ] && [ "${list_h2:-0}" -gt "${list_h:-0}" ] &&
    [ "${close_x2:-0}" -gt "${close_x:-0}" ] && [ "${close_y2:-0}" -gt "${close_y:-0}" ]; }; then
    fail "history: the larger window did not move its controls (list ${list_w:-?}x${list_h:-?} -> ${list_w2:-?}x${list_h2:-?}, Close at ${close_x:-?},${close_y:-?} -> ${close_x2:-?},${close_y2:-?})"
  fi
fi
shot 33-history-resized "$hist"
# Tab moves from the drop-down list on to the revision list, whose arrow keys pick a revision.
keys Tab Down
holds "$hist" '  | hist start' '  item 0: "start"'
keys Escape
closed "$hist" "the History window"
session_finish
if session_ran; then
  expect open 'SccOpenProject: SCC_OK (0)'
  expect history 'SccHistory: SCC_OK (0)'
fi

# ---------------------------------------------------------------------------------------------------
# The Advanced dialogs: Get at a branch picked from the list the project folder's log gives, the folder
# fetched there, Check In saying where it goes, the dialogs of Add, Undo and Remove, the preferences
# the IDE's own options reach, and Get again, its dialog showing the first choices, back to the trunk;
# then Differences against a tag and History by date and user, each with the record its dialog made.
mkdir -p "$work/import/tags"
printf 'a1\n' >"$work/import/tags/a.txt"
(cd "$work/import/tags" && cvs -Q -d "$repo" import -m "tags start" tags vendor start)
(cd "$work" && cvs -Q -d "$repo" checkout -d tags-other tags && cd tags-other &&
  cvs -Q -d "$repo" tag -b br1 && printf 'a1\na2\n' >a.txt && cvs -Q -d "$repo" commit -m "a2" a.txt)
user_checkout tags
session_start advanced <<'EOF'
open tags C:\work\tags
echo -- advanced get
advanced get
echo -- get at the branch
get dir C:\work\tags
echo -- options on the branch
options
echo -- advanced checkin
advanced checkin
echo -- advanced add
advanced add
echo -- advanced undo
advanced undo
echo -- advanced remove
advanced remove
echo -- preferences
advanced options
echo -- advanced get again
advanced get
echo -- get back
get dir C:\work\tags
echo -- advanced diff
advanced diff
echo -- diff against the tag
diff visual C:\work\tags\a.txt
echo -- advanced history
advanced history
echo -- history filtered
history C:\work\tags\a.txt
close
EOF
adv_get='title=Advanced Get Options'
show "$adv_get" "the Advanced Get Options dialog" 60
holds "$adv_get" 'control 4401 Button "The &latest revision" checked' 'control 4405 Edit "" disabled' \
  '  item 0: "br1 (branch)"' '  item 1: "start"' '  item 2: "vendor (branch)"' \
  'control 4410 Button "&Create the folders the working copy lacks (-d)" checked'
shot 74-advanced-get "$adv_get"
click "$adv_get" 4402
click "$adv_get" 4407 0
holds "$adv_get" 'control 4402 Button "A &tag or branch:" checked' 'control 4405 Edit "br1"'
shot 75-advanced-get-branch "$adv_get"
click "$adv_get" 1
closed "$adv_get" "the Advanced Get Options dialog"
# The General page names the branch the working copy is on now.
on_branch='title=Corvane Options'
show "$on_branch" "the options sheet on the branch" 60
holds "$on_branch" 'control 4470 Static "Working copy: on branch br1"'
shot 82-options-general-branch "$on_branch"
keys Escape
closed "$on_branch" "the options sheet on the branch"
adv_checkin='title=Advanced Check In Options'
show "$adv_checkin" "the Advanced Check In Options dialog" 60
holds "$adv_checkin" 'control 4421 Static "The project folder is on branch br1: the check-in goes to that branch."'
# Each choice of the Advanced dialogs by its letter.
keys alt+k
holds "$adv_checkin" 'control 4420 Button "&Keep the files checked out after the check-in" checked'
shot 76-advanced-checkin "$adv_checkin"
click "$adv_checkin" 1
closed "$adv_checkin" "the Advanced Check In Options dialog"
adv_add='title=Advanced Add Options'
show "$adv_add" "the Advanced Add Options dialog" 60
keys alt+b
holds "$adv_add" 'control 4434 Button "&Binary (-kb)" checked'
shot 77-advanced-add "$adv_add"
click "$adv_add" 1
closed "$adv_add" "the Advanced Add Options dialog"
adv_undo='title=Advanced Undo Check Out Options'
show "$adv_undo" "the Advanced Undo Check Out Options dialog" 60
shot 78-advanced-undo "$adv_undo"
keys Escape
closed "$adv_undo" "the Advanced Undo Check Out Options dialog"
adv_remove='title=Advanced Remove Options'
show "$adv_remove" "the Advanced Remove Options dialog" 60
keys alt+k
holds "$adv_remove" 'control 4450 Button "&Commit the removal at once, with the comment" disabled checked'
shot 79-advanced-remove "$adv_remove"
click "$adv_remove" 2
closed "$adv_remove" "the Advanced Remove Options dialog"
prefs='title=Corvane Options'
show "$prefs" "the preferences of the commands" 60
holds "$prefs" '  tab 0: "Commands"' \
  'control 4461 Button "Keep its tag or date, bringing the latest revision there" checked'
shot 80-commands-preferences "$prefs"
keys Escape
closed "$prefs" "the preferences of the commands"
show "$adv_get" "the Advanced Get Options dialog, again" 60
holds "$adv_get" 'control 4402 Button "A &tag or branch:" checked' 'control 4405 Edit "br1"'
# A date, then the trunk, by their letters: the picker, showing the current moment, is enabled with
# its choice.
keys alt+d
holds "$adv_get" 'control 4403 Button "A &date:" checked'
shot 81-advanced-get-date "$adv_get"
keys alt+r
holds "$adv_get" 'control 4404 Button "The latest on the t&runk, forgetting sticky tags and dates (-A)" checked'
shot 83-advanced-get-trunk "$adv_get"
click "$adv_get" 1
closed "$adv_get" "the Advanced Get Options dialog, again"
# Differences against the import's tag, chosen by the keyboard: the choice's letter checks it and
# moves to its box, Enter is OK; the Differences window names the tag and its revision.
adv_diff='title=Differences Options'
show "$adv_diff" "the Differences Options dialog" 60
holds "$adv_diff" 'control 4620 Button "The revision it is &based on" checked' 'control 4626 Edit "" disabled'
keys alt+t
typed start
holds "$adv_diff" 'control 4622 Button "A &tag or branch:" checked' 'control 4626 Edit "start"' \
  'control 4627 Edit "" disabled'
shot 84-advanced-diff "$adv_diff"
keys Return
closed "$adv_diff" "the Differences Options dialog"
against_tag='title=Differences'
show "$against_tag" "the Differences window against the tag" 60
holds "$against_tag" 'control 4130 Static "File: a.txt"' '  item 0: "tag or branch start (revision 1.1.1.1)"' \
  'control 4133 Static "The file differs from revision 1.1.1.1: 1 line added, 0 lines removed."' '  | +a2'
shot 86-differences-against-tag "$against_tag"
keys Escape
closed "$against_tag" "the Differences window against the tag"
# History from the date of the other user's revision and by that user, typed after each label's letter.
tags_date=$(cvs -d "$repo" rlog -r1.2 tags/a.txt 2>/dev/null | sed -n 's/^date: \([^;]*\);.*/\1/p' | head -1)
adv_hist='title=History Options'
show "$adv_hist" "the History Options dialog" 60
keys alt+f
typed "$tags_date"
keys alt+u
typed root
holds "$adv_hist" "control 4641 Edit \"$tags_date\"" 'control 4645 Edit "root"'
shot 85-advanced-history "$adv_hist"
keys Return
closed "$adv_hist" "the History Options dialog"
filtered='title=History'
show "$filtered" "the History window with the filter" 60
holds "$filtered" "control 4600 Static \"Only revisions by root from $tags_date.\"" \
  "  row 0: \"1.2\" | \"$tags_date\" | \"root\" | \"Exp\" | \"+1 -0\""
checks=$((checks + 1))
if [ -z "$broken" ] && dump_of "$filtered" | grep -q '^  row 1:'; then
  fail "the filtered History window lists revisions before $tags_date: $(dump_of "$filtered")"
fi
shot 87-history-filtered "$filtered"
keys Escape
closed "$filtered" "the History window with the filter"
session_finish
if session_ran; then
  expect "advanced get" 'SccGetCommandOptions: SCC_OK (0)' 'record: made'
  expect "get at the branch" 'SccGet: SCC_OK (0)'
  expect "advanced checkin" 'SccGetCommandOptions: SCC_OK (0)' 'record: made'
  expect "advanced undo" 'SccGetCommandOptions: SCC_I_OPERATIONCANCELED (2)' 'record: none'
  expect "preferences" 'SccGetCommandOptions: SCC_I_OPERATIONCANCELED (2)'
  expect "advanced get again" 'SccGetCommandOptions: SCC_OK (0)' 'record: the same'
  expect "get back" 'SccGet: SCC_OK (0)'
  expect "advanced diff" 'SccGetCommandOptions: SCC_OK (0)' 'record: made'
  expect "diff against the tag" 'SccDiff: SCC_I_FILEDIFFERS (6)'
  expect "advanced history" 'SccGetCommandOptions: SCC_OK (0)' 'record: made'
  expect "history filtered" 'SccHistory: SCC_OK (0)'
  # Back on the trunk: the other user's revision, and no sticky branch on the folder or the file.
  expect_no_file "$drive/work/tags/CVS/Tag"
  checks=$((checks + 1))
  [ "$(tr -d '\r' <"$drive/work/tags/a.txt")" = $'a1\na2' ] || fail "a.txt is not the trunk's after the Get back"
  checks=$((checks + 1))
  grep -q '^/a.txt/1.2/' "$drive/work/tags/CVS/Entries" ||
    fail "a.txt is not at 1.2 after the Get back: $(tr -d '\r' <"$drive/work/tags/CVS/Entries")"
fi

# ---------------------------------------------------------------------------------------------------
# The provider's own progress window, for an IDE without cancel mode of its own. A lock left in the
# repository by a client ended earlier makes a Get wait: after a second the window shows the operation,
# the client's last line (its wait) and the time taken; its Cancel, pressed with the mouse, asks the
# client to stop on its own hidden console (the host has no console, as an IDE has none), the window
# goes, and the user's files are as they were.
mkdir -p "$work/import/waits"
printf 'a1\n' >"$work/import/waits/a.txt"
printf 'b1\n' >"$work/import/waits/b.txt"
(cd "$work/import/waits" && cvs -Q -d "$repo" import -m "waits start" waits vendor start)
user_checkout waits
chmod u+w "$drive/work/waits/a.txt"
printf 'a1\r\nmy edit\r\n' >"$drive/work/waits/a.txt"
cp "$drive/work/waits/a.txt" "$work/waits-a.txt"
mkdir "$repo/waits/#cvs.lock"
SCC_HOST_NO_CONSOLE=1 SCC_HOST_TIMES=1 session_start progress <<'EOF'
open waits C:\work\waits
echo -- get cancelled
get C:\work\waits\a.txt C:\work\waits\b.txt
echo -- status after
status C:\work\waits\a.txt C:\work\waits\b.txt
close
EOF
progress='title=Get Latest Version'
show "$progress" "the progress window of a Get that waits for a lock" 60
# The window is updated four times a second; its line shows the client's wait once it has come.
for _ in 1 2 3 4 5 6 7 8 9 10; do
  dump_of "$progress" | grep -q "control 4181 Static \".*waiting for .*'s lock in" && break
  sleep 0.5
done
holds "$progress" 'control 4180 Static "Get Latest Version..."' 'control 2 Button "Cancel"'
checks=$((checks + 1))
dump_of "$progress" | grep -q "control 4181 Static \".*waiting for .*'s lock in" ||
  fail "the progress window does not show the client's wait: $(dump_of "$progress")"
checks=$((checks + 1))
dump_of "$progress" | grep -qE 'control 4182 Static "Elapsed: 0:0[1-9]"' ||
  fail "the progress window does not show the time taken: $(dump_of "$progress")"
shot 34-progress "$progress"
pressed=$(date +%s%N)
click "$progress" 2
closed "$progress" "the progress window after Cancel"
session_finish
echo "   the progress window went $((($(date +%s%N) - pressed) / 1000000)) ms after Cancel was pressed"
rmdir "$repo/waits/#cvs.lock"
if session_ran; then
  expect "get cancelled" 'SccGet: SCC_I_OPERATIONCANCELED (2)' '| The operation was cancelled; the CVS client stopped'
  expect_not "get cancelled" 'STARTCANCEL'
  expect "status after" '0x1803 CONTROLLED|CHECKEDOUT|MODIFIED|OUTBYUSER  C:\work\waits\a.txt' \
    '0x0001 CONTROLLED  C:\work\waits\b.txt'
  checks=$((checks + 1))
  cmp -s "$work/waits-a.txt" "$drive/work/waits/a.txt" || fail "a.txt is not the user's edit after the cancel"
fi

# ---------------------------------------------------------------------------------------------------
# The setup program's pages, worked by the mouse and the keyboard, installing over the DLL of this run
# while a host process holds it loaded, as a running IDE does: welcome, licence, components (a box
# unticked and ticked again with the keyboard, and the setup's own CVS client, not chosen where a
# client was found, ticked), the default provider (unticked with the mouse), the client (the setup's
# own named once chosen; the browser opened and left, a wrong path refused, the client typed), the DLL
# in use (Retry while it is still held asks again; then on 32-bit Windows the holder ends and Retry
# installs it, on 64-bit Windows Ignore leaves it to the restart, which puts it in place and records the
# version), progress and finish.
setup_exe=${CORVANE_SETUP:-$root/build-installer/corvane-setup.exe}
if [ ! -f "$setup_exe" ]; then
  echo "== SKIPPED: the setup's pages ($setup_exe is not built)"
else
  cp "$setup_exe" "$drive/corvane-setup.exe"
  cp "$build/tests/wine/hold-dll.exe" "$install/"
  version=$(sed -n 's/^project(Corvane VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
  uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvane'
  runonce_view=32
  [ "$arch" = win32 ] || runonce_view=64
  runonce_key='HKLM\Software\Microsoft\Windows\CurrentVersion\RunOnce'
  # read_setup_values: the uninstall entry's values and the run-once ones, read by one Wine program,
  # into $setup_values as "name=data" lines; value_of <name>: one of them, or nothing.
  setup_values=
  read_setup_values() {
    setup_values=$(wine cmd /c "reg query $uninstall_key /reg:32 & reg query $runonce_key /reg:$runonce_view" \
      2>/dev/null </dev/null | tr -d '\r' | awk '/^    [^ ]/ { n = split(substr($0, 5), part, /    /)
        data = part[3]; for (i = 4; i <= n; i++) data = data "    " part[i]; print part[1] "=" data }') || true
  }
  value_of() { sed -n "s/^$1=//p" <<<"$setup_values"; }
  # An older version recorded, and a DLL in place whose bytes differ from the setup's (one byte added
  # after its image), so that its replacement shows.
  wine reg add "$uninstall_key" /v DisplayVersion /d 0.9.0 /f /reg:32 >/dev/null 2>&1 </dev/null
  printf 'x' >>"$install/corvane.dll"
  cp "$install/corvane.dll" "$work/held.dll"
  start_holder "$win_install\\hold-dll.exe" "$win_install\\corvane.dll"
  session_name=setup
  broken=
  timeout -k 5 240 wine 'C:\corvane-setup.exe' >"$work/setup.out" 2>&1 </dev/null &
  session_pid=$!
  echo "== session setup"
  # The setup's window, whatever page its caption names: the one with the frame its pages go into.
  setup_window=control=1018
  show "$setup_window" "the setup's welcome page" 60
  holds "$setup_window" 'control 1 Button "&Next >" default' "control 1201 Static \"Welcome to Corvane $version Setup\""
  shot 50-setup-welcome "$setup_window"
  click "$setup_window" 1
  show 'starts=MIT License' "the licence page"
  shot 51-setup-licence "$setup_window"
  click "$setup_window" 1
  show 'control=1032' "the components page"
  shot 52-setup-components "$setup_window"
  dump_of "$setup_window" >"$screens/52-setup-components-dump.txt"
  # The list has the focus; Home goes to the first box, Space unticks it and ticks it again, and the
  # third box (the client) is ticked (the 32-bit setup's tree items cannot be read by the 64-bit
  # driver; what is installed tells).
  holds "$setup_window" 'focus 1032'
  keys Home
  keys space
  keys space
  keys Down Down space
  click "$setup_window" 1
  show 'text=Make Corvane the default source-control provider' "the default provider page"
  holds "$setup_window" 'control 1201 Button "Make Corvane the default source-control provider" checked'
  click "$setup_window" 1201
  holds "$setup_window" 'control 1201 Button "Make Corvane the default source-control provider" unchecked'
  shot 53-setup-default-provider "$setup_window"
  click "$setup_window" 1
  show 'starts=Corvane runs the CVS command-line client' "the client page"
  # The setup's own client, chosen on the components page, is the one offered.
  holds "$setup_window" "control 1201 Edit \"$win_install\\cvs\\cvs.exe\""
  shot 54-setup-client "$setup_window"
  dump_of "$setup_window" >"$screens/54-setup-client-dump.txt"
  click "$setup_window" 1202
  show 'title=Open' "the file browser of the client page"
  shot 55-setup-client-browse 'title=Open'
  keys Escape
  closed 'title=Open' "the file browser of the client page"
  click "$setup_window" 1201
  keys End shift+Home BackSpace
  typed 'C:\nowhere\cvs.exe'
  click "$setup_window" 1
  show 'starts=There is no program at C:\nowhere\cvs.exe' "the message of a client that is not there"
  keys Return
  closed 'starts=There is no program at C:\nowhere\cvs.exe' "the message of a client that is not there"
  click "$setup_window" 1201
  keys End shift+Home BackSpace
  typed "$win_install\\cvs.exe"
  click "$setup_window" 1
  # The DLL is held: Abort, Retry or Ignore. Retry while it is still held asks again.
  in_use="starts=$win_install\\corvane.dll is in use"
  show "$in_use" "the message of a DLL in use" 60
  shot 72-setup-dll-in-use "$in_use"
  click "$in_use" 4
  closed "$in_use" "the message of a DLL in use"
  show "$in_use" "the message of a DLL in use, after Retry while it is still held"
  if [ "$arch" = win32 ]; then
    # The IDE is closed, and Retry installs at once.
    stop_holder
    click "$in_use" 4
    closed "$in_use" "the message of a DLL in use"
    show 'starts=Start your IDE and pick Corvane' "the finish page" 60
    shot 56-setup-finish "$setup_window"
  else
    # Ignore: the DLL is replaced when Windows restarts, which the setup says, and the finish page
    # leaves the restart to the user.
    click "$in_use" 5
    closed "$in_use" "the message of a DLL in use"
    show 'text=corvane.dll is replaced when Windows restarts.' "the message of a replacement at the restart" 60
    keys Return
    closed 'text=corvane.dll is replaced when Windows restarts.' "the message of a replacement at the restart"
    show 'starts=corvane.dll was in use: it is replaced when Windows restarts' "the finish page of a replacement at the restart" 60
    holds "$setup_window" "control 1201 Static \"Corvane $version is installed when Windows restarts\""
    shot 73-setup-finish-restart "$setup_window"
  fi
  click "$setup_window" 1
  closed "$setup_window" "the setup"
  # The setup prints nothing to wait for: it has ended when its process has.
  for _ in $(seq 300); do kill -0 "$session_pid" 2>/dev/null || break; sleep 0.1; done
  kill "$session_pid" 2>/dev/null || true
  wait "$session_pid" 2>/dev/null || true
  session_pid=
  if [ -z "$broken" ]; then
    checks=$((checks + 3))
    tr -d '\r' <"$config" | grep -qixF "CVSCMD=$win_install\\cvs.exe" || fail "the client chosen on the setup's page is not in config.ini"
    [ -f "$install/uninstall.exe" ] && [ -f "$install/LICENSE.txt" ] || fail "the setup did not install its files"
    [ -f "$install/cvs/cvs.exe" ] && [ -f "$install/cvs/COPYING.txt" ] || fail "the client ticked on the components page was not installed"
    if [ "$arch" = win32 ]; then
      checks=$((checks + 3))
      cmp -s "$install/corvane.dll" "$dll" || fail "Retry after the holder ended did not replace corvane.dll"
      read_setup_values
      [ "$(value_of DisplayVersion)" = "$version" ] || fail "the setup did not record version $version"
      [ -z "$(value_of 'Corvane upgrade')" ] || fail "a setup that replaced every file left a step for the restart"
    else
      # Until the restart: the held DLL stays, the new one waits beside it, the old version is recorded.
      checks=$((checks + 5))
      cmp -s "$install/corvane.dll" "$work/held.dll" || fail "the DLL held loaded was changed before the restart"
      [ -f "$install/corvane.dll.new" ] || fail "the new DLL does not wait beside the one in use"
      read_setup_values
      [ "$(value_of DisplayVersion)" = 0.9.0 ] || fail "a version waiting for the restart was recorded as installed"
      [ "$(value_of PendingVersion)" = "$version" ] || fail "the version waiting for the restart is not kept"
      [ -n "$(value_of 'Corvane upgrade')" ] || fail "no step was left for the restart"
      # The IDE ends, and Windows restarts: the DLL takes its place and the version is recorded.
      stop_holder
      wine wineboot -r >/dev/null 2>&1 </dev/null || true
      # The uninstaller runs on as a copy of itself: its record is waited for.
      for _ in $(seq 20); do
        read_setup_values
        [ "$(value_of DisplayVersion)" = "$version" ] && break
        sleep 0.2
      done
      checks=$((checks + 5))
      cmp -s "$install/corvane.dll" "$dll" || fail "the restart did not put the new corvane.dll in place"
      [ ! -e "$install/corvane.dll.new" ] || fail "corvane.dll.new is still there after the restart"
      [ "$(value_of DisplayVersion)" = "$version" ] || fail "after the restart the recorded version is '$(value_of DisplayVersion)', not $version"
      [ -z "$(value_of PendingVersion)" ] || fail "after the restart a version still waits"
      [ -z "$(value_of 'Corvane upgrade')" ] || fail "the step for the restart is still there after it"
    fi
  fi
  stop_holder
fi

# ---------------------------------------------------------------------------------------------------
shots=$(find "$screens" -name '[0-9][0-9]-*.png' | wc -l)
echo "== $shots screenshots in $screens"
echo "== $checks checks, $failures failed, $(($(date +%s) - started)) s"
[ "$failures" -eq 0 ] || exit 1
echo "== Wine dialog tests passed"
