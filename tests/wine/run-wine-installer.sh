#!/usr/bin/env bash
# Runs the Windows setup program under Wine, in a fresh 64-bit prefix (whose registry has a 32-bit and a
# 64-bit view, and which runs 32-bit and 64-bit programs): a silent install over a machine that has
# another default provider in the 32-bit view; the keys read back in both views, each naming the DLL of
# its bitness; a session through each installed DLL by the host of its bitness, loaded from the path
# its view names; a silent uninstall; then nothing of Corvane left in the registry or on disk but the
# config.ini the user changed, and the other provider the default again. Between them: the client found
# in its usual folder and written into config.ini (the sessions change only the repository), the licence
# and notices installed, the uninstall entry's version, icon, size and help; a silent downgrade refused;
# a silent upgrade refused while a host process holds the DLL loaded, with nothing changed and no
# version recorded; and the uninstall while the DLL is loaded, which leaves it for the restart (Wine's
# wineboot -r) that removes it. Then the same setup on 32-bit Windows (a 32-bit prefix) with /D=: only
# the 32-bit DLL, in the folder given, named by the only view, and a clean uninstall.
# The sessions run the Windows CVS client built from third_party/cvs/ (scripts/build-cvs-windows.sh),
# installed apart from Corvane as a user installs a client, on a repository on a drive of the prefix.
#
#   bash tests/wine/run-wine-installer.sh <32-bit build dir> <64-bit build dir> [setup.exe]
#
# Without a setup program, scripts/build-installer.sh builds one from the two builds first.
# CORVANE_WINE_KEEP=1 keeps the work folder; CORVANE_WINE_VERBOSE=1 prints every program's output.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
started=$(date +%s)
version=$(sed -n 's/^project(Corvane VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")

bash "$root/scripts/setup.sh"
bash "$root/scripts/wine-setup.sh"
# shellcheck source=tests/wine/common.sh
source "$root/tests/wine/common.sh"
windows_client
build32=$(cd "$1" && pwd)
build64=$(cd "$2" && pwd)
setup=${3:-}
if [ -z "$setup" ]; then
  setup=$build64/corvane-setup.exe
  bash "$root/scripts/build-installer.sh" "$build32" "$build64" "$setup" >/dev/null
fi
for arch in win32 win64; do
  b=$build32
  [ "$arch" = win32 ] || b=$build64
  for f in "$b/corvane.dll" "$b/tools/scc-host/scc-host.exe"; do
    [ "$(wine_arch_of "$f" 2>/dev/null)" = "$arch" ] || { echo "FAIL: $f is missing or not $arch"; exit 1; }
  done
done
[ -f "$setup" ] || { echo "FAIL: $setup is missing"; exit 1; }
[ "$(wine_arch_of "$wincvs" 2>/dev/null)" = win32 ] || { echo "FAIL: $wincvs is missing or not win32"; exit 1; }

work=$(mktemp -d /tmp/corvane-installer-XXXXXX)
cleanup() {
  rm -f "$work/prefix/drive_c/holding"
  WINEPREFIX=$work/prefix wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX=$work/prefix32 wineserver -k >/dev/null 2>&1 || true
  if [ "${CORVANE_WINE_KEEP:-0}" = 1 ]; then echo "== kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
bash "$root/scripts/wine-setup.sh" "$WINEPREFIX" win64 >/dev/null
drive=$WINEPREFIX/drive_c
# The repository on a drive of the prefix: the DLLs and their client name it C:\repository (a local root
# of the Windows client is a drive path), the checks here read it by its Linux path.
repo=$drive/repository
win_repo='C:\repository'
cvs -d "$repo" init
# The client is a 32-bit program in the 32-bit Program Files, where a user installs it; both DLLs start
# the same one. It and the hosts live outside the folders the setup owns.
client_dir=$drive/Program\ Files\ \(x86\)/CVS
win_client='C:\Program Files (x86)\CVS\cvs.exe'
mkdir -p "$client_dir"
cp "$wincvs" "$client_dir/cvs.exe"
for arch in win32 win64; do
  b=$build32
  [ "$arch" = win32 ] || b=$build64
  mkdir -p "$drive/hosts/$arch"
  cp "$b/tools/scc-host/scc-host.exe" "$drive/hosts/$arch/"
  cp "$b/tests/wine/hold-dll.exe" "$drive/hosts/$arch/"
done
cp "$setup" "$drive/corvane-setup.exe"
mkdir -p "$drive/sessions" "$drive/work"

# wine_run <name> <program> <args...>: one Wine program, its merged output in $work/<name>.out and its
# exit code in $status, then the server is waited for.
status=0
wine_run() {
  local name=$1
  shift
  out=$work/$name.out
  status=0
  timeout -k 10 120 wine "$@" >"$out" 2>&1 </dev/null || status=$?
  # While a holder program runs, Wine's server does not end: it is not waited for then.
  [ -n "$holder_pid" ] || wineserver -w
  if [ "${CORVANE_WINE_VERBOSE:-0}" = 1 ]; then
    echo "---- $name (exit $status)"
    cat "$out"
  fi
}

# registry <name>: the provider keys of both views as "view:key\value=type data" lines, read by one Wine
# program (so from what the server keeps), in $registry.
registry=
read_registry() {
  local view listing=
  for view in 32 64; do
    wine_run "$1-$view" cmd /c "reg query HKLM\\SOFTWARE\\Corvane /s /reg:$view & reg query HKLM\\SOFTWARE\\SourceCodeControlProvider /s /reg:$view & reg query HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvane /reg:$view"
    # A key line, then its values indented by four spaces with name, type and data four spaces apart.
    listing+=$(tr -d '\r' <"$out" | awk -v view="$view" '
      /^HKEY_/ { key = $0; next }
      /^    [^ ]/ { line = substr($0, 5); n = split(line, part, /    /)
                    data = part[3]; for (i = 4; i <= n; i++) data = data "    " part[i]
                    print view ":" key "\\" part[1] "=" part[2] " " data }')$'\n'
  done
  registry=$listing
}

# has <line>... / lacks <text>: lines that $registry must hold, text it must not.
has() {
  for want in "$@"; do
    checks=$((checks + 1))
    grep -qxF -- "$want" <<<"$registry" || fail "the registry lacks: $want"
  done
}
lacks() {
  checks=$((checks + 1))
  if grep -qiF -- "$1" <<<"$registry"; then
    fail "the registry still holds $1:"
    grep -iF -- "$1" <<<"$registry" | sed 's/^/    /'
  fi
}

echo "== Wine $(wine --version), prefix $WINEPREFIX (win64)"

# ---------------------------------------------------------------------------------------------------
# Another provider, installed before Corvane and the default of 32-bit hosts.
printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
  '[HKEY_LOCAL_MACHINE\SOFTWARE\Other\Provider]' '"SCCServerName"="Other"' \
  '"SCCServerPath"="C:\\other\\other.dll"' '' \
  '[HKEY_LOCAL_MACHINE\SOFTWARE\SourceCodeControlProvider]' '"ProviderRegKey"="SOFTWARE\\Other\\Provider"' '' \
  '[HKEY_LOCAL_MACHINE\SOFTWARE\SourceCodeControlProvider\InstalledSCCProviders]' \
  '"Other"="SOFTWARE\\Other\\Provider"' >"$drive/other.reg"
wine_run other-provider reg import 'C:\other.reg' /reg:32
read_registry before
has '32:HKEY_LOCAL_MACHINE\SOFTWARE\SourceCodeControlProvider\ProviderRegKey=REG_SZ SOFTWARE\Other\Provider'
other_before=$(grep -F 'SourceCodeControlProvider' <<<"$registry" | sort)

# ---------------------------------------------------------------------------------------------------
wine_run install 'C:\corvane-setup.exe' /S
checks=$((checks + 1))
[ "$status" -eq 0 ] || fail "the silent install exited with $status: $(cat "$out")"
dir32=$drive/Program\ Files\ \(x86\)/Corvane
dir64=$drive/Program\ Files/Corvane
for f in "$dir32/corvane.dll" "$dir32/config.ini" "$dir64/corvane.dll" "$dir64/config.ini" "$dir64/uninstall.exe" \
  "$dir64/LICENSE.txt" "$dir64/THIRD-PARTY-NOTICES.txt" "$dir64/install-windows.txt"; do
  expect_file "$f"
done
checks=$((checks + 2))
cmp -s "$dir32/corvane.dll" "$build32/corvane.dll" || fail "Program Files (x86) does not hold the 32-bit corvane.dll"
cmp -s "$dir64/corvane.dll" "$build64/corvane.dll" || fail "Program Files does not hold the 64-bit corvane.dll"
default_config=$work/default-config.ini
cp "$dir64/config.ini" "$default_config"
checks=$((checks + 1))
tr -d '\r' <"$default_config" | grep -qxF "CVSCMD=$win_client" ||
  fail "the installed config.ini does not name the client in its usual folder: $(cat "$default_config")"
# A client was found in its usual folder: the setup's own is not installed.
checks=$((checks + 1))
[ ! -e "$dir64/cvs" ] && [ ! -e "$dir32/cvs" ] || fail "with a client in its usual folder the setup installed its own"
checks=$((checks + 2))
grep -q 'MIT License' "$dir64/LICENSE.txt" || fail "LICENSE.txt is not the MIT licence"
grep -q 'mingw-w64-i686-dev' "$dir64/THIRD-PARTY-NOTICES.txt" || fail "THIRD-PARTY-NOTICES.txt lacks the MinGW-w64 run-time's notice"

read_registry installed
provider='SOFTWARE\Corvane\Corvane'
for view in 32 64; do
  has "$view:HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Corvane\\SCCServerName=REG_SZ Corvane" \
    "$view:HKEY_LOCAL_MACHINE\\SOFTWARE\\SourceCodeControlProvider\\ProviderRegKey=REG_SZ $provider" \
    "$view:HKEY_LOCAL_MACHINE\\SOFTWARE\\SourceCodeControlProvider\\InstalledSCCProviders\\Corvane=REG_SZ $provider"
done
has '32:HKEY_LOCAL_MACHINE\SOFTWARE\Corvane\Corvane\SCCServerPath=REG_SZ C:\Program Files (x86)\Corvane\corvane.dll' \
  '64:HKEY_LOCAL_MACHINE\SOFTWARE\Corvane\Corvane\SCCServerPath=REG_SZ C:\Program Files\Corvane\corvane.dll' \
  '32:HKEY_LOCAL_MACHINE\SOFTWARE\SourceCodeControlProvider\InstalledSCCProviders\Other=REG_SZ SOFTWARE\Other\Provider' \
  '32:HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvane\UninstallString=REG_SZ "C:\Program Files\Corvane\uninstall.exe"' \
  '32:HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvane\QuietUninstallString=REG_SZ "C:\Program Files\Corvane\uninstall.exe" /S' \
  "32:HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvane\\DisplayVersion=REG_SZ $version" \
  '32:HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvane\DisplayIcon=REG_SZ C:\Program Files\Corvane\uninstall.exe,0' \
  '32:HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvane\HelpLink=REG_SZ C:\Program Files\Corvane\install-windows.txt'
checks=$((checks + 1))
size=$(sed -n 's/^32:.*\\Uninstall\\Corvane\\EstimatedSize=REG_DWORD //p' <<<"$registry")
[ -n "$size" ] && [ $((size)) -ge 1500 ] && [ $((size)) -le 4000 ] || fail "the uninstall entry's EstimatedSize is '$size' KB"
echo "== silent install: files in both folders, keys in both views"

# ---------------------------------------------------------------------------------------------------
# A session through each DLL: the host of a view's bitness loads the DLL that view's SCCServerPath
# names, with a config.ini there that names the client and the repository. The Windows client makes the
# working copy (CVS\Root a drive path, CR LF line ends) and leaves its CVS folders visible, which the
# provider then hides.
for arch in win32 win64; do
  view=32 dir=$dir32
  [ "$arch" = win32 ] || { view=64 dir=$dir64; }
  dll_path=$(sed -n "s/^$view:HKEY_LOCAL_MACHINE\\\\SOFTWARE\\\\Corvane\\\\Corvane\\\\SCCServerPath=REG_SZ //p" <<<"$registry")
  checks=$((checks + 1))
  [ "$(wine_arch_of "$drive/$(sed 's/^C:\\//; s/\\/\//g' <<<"$dll_path")" 2>/dev/null)" = "$arch" ] ||
    fail "the $view-bit view names '$dll_path', which is not a $arch DLL"
  # The client stays as the setup found it: only the repository is set, as a user sets it.
  sed -i "s|^CVSROOT=.*|CVSROOT=${win_repo//\\/\\\\}\r|" "$dir/config.ini"
  project=inst$view
  mkdir -p "$drive/work/$project"
  printf 'int main() { return %s; }\n' "$view" >"$drive/work/$project/main.cpp"
  cat >"$drive/sessions/$project.txt" <<EOF
echo -- init
init
echo -- open
open $project C:\\work\\$project create
echo -- add
add -m "from the installed $view-bit DLL" C:\\work\\$project\\main.cpp:text
echo -- status
status C:\\work\\$project\\main.cpp
echo -- checkout
checkout C:\\work\\$project\\main.cpp
write C:\\work\\$project\\main.cpp int main() { return $view + 1; }\\n
echo -- checkin
checkin -m "edited through the installed $view-bit DLL" C:\\work\\$project\\main.cpp
echo -- status after checkin
status C:\\work\\$project\\main.cpp
echo -- close
close
echo end of session $project
EOF
  wine_run "$project" "C:\\hosts\\$arch\\scc-host.exe" "$dll_path" --script "C:\\sessions\\$project.txt"
  checks=$((checks + 1))
  if ! tr -d '\r' <"$out" | grep -qx "end of session $project"; then
    fail "the session through $dll_path did not run to its end; its output:"
    sed 's/^/    /' "$out"
    continue
  fi
  expect init 'SccInitialize: SCC_OK (0)' 'provider name: Corvane'
  # The DLL asked the configured client who it is: the Windows build of GNU CVS.
  checks=$((checks + 1))
  step init | sed 's/^ *//' | grep -qx 'client: GNU CVS 1\.12\.13.*' ||
    fail "the session through $dll_path does not name the Windows client as GNU CVS 1.12.13"
  expect open 'SccOpenProject: SCC_OK (0)' "auxiliary path: $win_repo"
  expect add 'SccAdd: SCC_OK (0)'
  expect status "0x0001 CONTROLLED  C:\\work\\$project\\main.cpp"
  expect checkout 'SccCheckout: SCC_OK (0)'
  expect checkin 'SccCheckin: SCC_OK (0)'
  expect "status after checkin" "0x0001 CONTROLLED  C:\\work\\$project\\main.cpp"
  expect close 'SccCloseProject: SCC_OK (0)'
  expect_head "$project/main.cpp" 1.2
  checks=$((checks + 1))
  grep -qx "@edited through the installed $view-bit DLL" "$repo/$project/main.cpp,v" ||
    fail "$project/main.cpp,v lacks the check-in comment"
  checks=$((checks + 1))
  ! has_write_bits "$drive/work/$project/main.cpp" || fail "$project/main.cpp is still writable after the check-in"
  checks=$((checks + 1))
  [ "$(cat "$drive/work/$project/CVS/Root" 2>/dev/null)" = "$win_repo"$'\r' ] ||
    fail "$project/CVS/Root is not the client's drive path with CR LF: $(od -c "$drive/work/$project/CVS/Root" 2>&1 | head -3)"
  checks=$((checks + 1))
  is_hidden "$drive/work/$project/CVS" || fail "$project/CVS, which the client leaves visible, is not hidden"
  # The close keeps the provider's idle folder beside the DLL.
  expect_file "$dir/temp"
  echo "== session through $dll_path ($arch host)"
done

# ---------------------------------------------------------------------------------------------------
# The user's settings stay in the 32-bit folder; the 64-bit folder's config.ini is the default again.
# What the DLLs and settings are now, to tell that a refused setup changed nothing.
installed_files() {
  (cd "$drive" && md5sum "Program Files (x86)/Corvane/corvane.dll" "Program Files/Corvane/corvane.dll" \
    "Program Files (x86)/Corvane/config.ini" "Program Files/Corvane/config.ini")
}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvane'
recorded_version() {
  wine_run "version-$1" cmd /c "reg query $uninstall_key /v DisplayVersion /reg:32"
  tr -d '\r' <"$out" | sed -n 's/^ *DisplayVersion *REG_SZ *//p'
}

# A silent downgrade: the installed version is newer than the setup's. Refused (exit code 3), nothing
# changed.
before=$(installed_files)
wine_run newer reg add "$uninstall_key" /v DisplayVersion /d 9.9.9 /f /reg:32
wine_run downgrade 'C:\corvane-setup.exe' /S
checks=$((checks + 3))
[ "$status" -eq 3 ] || fail "the silent downgrade exited with $status, not 3: $(cat "$out")"
[ "$(installed_files)" = "$before" ] || fail "the refused downgrade changed the installed files"
[ "$(recorded_version downgrade)" = 9.9.9 ] || fail "the refused downgrade changed the recorded version"
echo "== silent downgrade: refused (exit 3), nothing changed"

# A silent upgrade while a host process holds the 32-bit DLL loaded, as a running IDE does: refused
# (exit code 4), nothing changed, and the version recorded before (older here) kept.
wine_run older reg add "$uninstall_key" /v DisplayVersion /d 0.9.0 /f /reg:32
start_holder 'C:\hosts\win32\hold-dll.exe' 'C:\Program Files (x86)\Corvane\corvane.dll'
wine_run upgrade-in-use 'C:\corvane-setup.exe' /S
checks=$((checks + 3))
[ "$status" -eq 4 ] || fail "the silent upgrade with the DLL in use exited with $status, not 4: $(cat "$out")"
[ "$(installed_files)" = "$before" ] || fail "the refused upgrade changed the installed files"
[ "$(recorded_version in-use)" = 0.9.0 ] || fail "the refused upgrade recorded a version it did not install"
echo "== silent upgrade with the DLL held loaded: refused (exit 4), nothing changed, the old version kept"

printf '[CVS]\r\nCVSCMD=C:\\Tools\\cvs.exe\r\nCVSROOT=:pserver:me@host:/cvsroot\r\n' >"$dir32/config.ini"
cp "$dir32/config.ini" "$work/changed-config.ini"
cp "$default_config" "$dir64/config.ini"
# The uninstall while the 32-bit DLL is still loaded: everything else goes now, the DLL and its folder
# when Windows restarts.
wine_run uninstall 'C:\Program Files\Corvane\uninstall.exe' /S
# The uninstaller runs on as a copy of itself; Wine's server, kept alive by the holder, does not tell
# when it ends. Its last folder to go is the 64-bit one.
for _ in $(seq 600); do [ -e "$dir64" ] || break; sleep 0.05; done
checks=$((checks + 2))
[ "$status" -eq 0 ] || fail "the silent uninstall exited with $status: $(cat "$out")"
left=$(cd "$dir32" 2>/dev/null && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./config.ini ./corvane.dll " ] || fail "with the DLL loaded, the uninstall left '$left' in the 32-bit folder"
stop_holder
wineserver -w
wine_run restart wineboot -r
echo "== silent uninstall with the DLL held loaded: the DLL left for the restart, then removed by it"
checks=$((checks + 1))
[ ! -e "$dir64" ] || fail "the 64-bit folder is still there: $(find "$dir64" | sed "s|^$drive/||" | tr '\n' ' ')"
checks=$((checks + 1))
left=$(cd "$dir32" 2>/dev/null && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./config.ini " ] || fail "the 32-bit folder holds '$left', expected only the changed config.ini"
checks=$((checks + 1))
cmp -s "$dir32/config.ini" "$work/changed-config.ini" || fail "the changed config.ini was not kept as it was"

read_registry uninstalled
lacks corvane
has '32:HKEY_LOCAL_MACHINE\SOFTWARE\SourceCodeControlProvider\ProviderRegKey=REG_SZ SOFTWARE\Other\Provider'
checks=$((checks + 1))
[ "$(grep -F 'SourceCodeControlProvider' <<<"$registry" | sort)" = "$other_before" ] ||
  fail "the source-control keys differ from before the install:$(echo; diff <(echo "$other_before") <(grep -F 'SourceCodeControlProvider' <<<"$registry" | sort) | sed 's/^/    /')"
# What the server saved: no key or value of Corvane anywhere in the prefix's registry.
checks=$((checks + 1))
if grep -qi corvane "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg"; then
  fail "the prefix's registry still names Corvane:"
  grep -i corvane "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" | sed 's/^/    /'
fi
echo "== silent uninstall: the changed config.ini kept, nothing else of Corvane left"

# ---------------------------------------------------------------------------------------------------
# 32-bit Windows: one registry view and one Program Files, so only the 32-bit DLL. No CVS client on this
# machine: the setup installs its own, with its licence and the note of where its source is, and names
# it in config.ini, so that a project opens once the repository is set, with nothing else edited.
wineserver -k >/dev/null 2>&1 || true
export WINEPREFIX=$work/prefix32
bash "$root/scripts/wine-setup.sh" "$WINEPREFIX" win32 >/dev/null
drive=$WINEPREFIX/drive_c
cp "$setup" "$drive/corvane-setup.exe"
mkdir -p "$drive/hosts" "$drive/sessions" "$drive/work/own"
cp "$build32/tools/scc-host/scc-host.exe" "$drive/hosts/"
repo=$drive/repository
cvs -d "$repo" init
# Into a folder of the user's choice (/D=, which must come last, unquoted, and may hold spaces: given
# through cmd, which passes the command line as it stands).
wine_run install32 cmd /c 'C:\corvane-setup.exe /S /D=C:\Tools\Source Control\Corvane'
dir=$drive/Tools/Source\ Control/Corvane
checks=$((checks + 3))
[ "$status" -eq 0 ] || fail "the silent install on 32-bit Windows exited with $status: $(cat "$out")"
[ ! -e "$drive/Program Files/Corvane" ] || fail "with /D= the setup still wrote into Program Files"
[ "$(cd "$dir" 2>/dev/null && find . -mindepth 1 | sort | tr '\n' ' ')" = "./LICENSE.txt ./THIRD-PARTY-NOTICES.txt ./config.ini ./corvane.dll ./cvs ./cvs/COPYING.txt ./cvs/SOURCE.txt ./cvs/cvs.exe ./install-windows.txt ./setup-config.ini ./uninstall.exe " ] ||
  fail "on 32-bit Windows the folder holds: $(find "$dir" 2>/dev/null | tr '\n' ' ')"
checks=$((checks + 4))
cmp -s "$dir/cvs/cvs.exe" "$wincvs" || fail "the setup's own client is not the Windows build of CVS"
grep -q 'GNU GENERAL PUBLIC LICENSE' "$dir/cvs/COPYING.txt" || fail "the client's COPYING.txt is not the GPL"
grep -q 'cvs-1.12.13-windows-source.tar' "$dir/cvs/SOURCE.txt" || fail "the client's SOURCE.txt does not say where its source is"
[ -f "$(dirname "$setup")/cvs-1.12.13-windows-source.tar" ] || fail "the client's source archive is not beside the setup"
checks=$((checks + 1))
tr -d '\r' <"$dir/config.ini" | grep -qxF 'CVSCMD=C:\Tools\Source Control\Corvane\cvs\cvs.exe' ||
  fail "config.ini does not name the setup's own client: $(cat "$dir/config.ini")"
checks=$((checks + 1))
cmp -s "$dir/corvane.dll" "$build32/corvane.dll" || fail "on 32-bit Windows the installed corvane.dll is not the 32-bit one"
wine_run query32 cmd /c 'reg query HKLM\SOFTWARE\Corvane\Corvane /v SCCServerPath'
checks=$((checks + 1))
tr -d '\r' <"$out" | grep -qxF '    SCCServerPath    REG_SZ    C:\Tools\Source Control\Corvane\corvane.dll' ||
  fail "on 32-bit Windows SCCServerPath does not name the 32-bit DLL: $(cat "$out")"
# A project opens through the installed DLL and its client, with only the repository set.
cp "$dir/config.ini" "$work/own-client-config.ini"
sed -i 's|^CVSROOT=.*|CVSROOT=C:\\repository\r|' "$dir/config.ini"
printf 'int main() { return 0; }\n' >"$drive/work/own/main.cpp"
cat >"$drive/sessions/own.txt" <<'EOF'
echo -- init
init
echo -- open
open own C:\work\own create
echo -- add
add -m "through the setup's own client" C:\work\own\main.cpp:text
echo -- status
status C:\work\own\main.cpp
echo -- close
close
echo end of session own
EOF
wine_run own 'C:\hosts\scc-host.exe' 'C:\Tools\Source Control\Corvane\corvane.dll' --script 'C:\sessions\own.txt'
checks=$((checks + 1))
tr -d '\r' <"$out" | grep -qx "end of session own" || fail "the session with the setup's own client did not end: $(cat "$out")"
expect init 'SccInitialize: SCC_OK (0)'
checks=$((checks + 1))
step init | sed 's/^ *//' | grep -qx 'client: GNU CVS 1\.12\.13.*' || fail "the session does not name the setup's own client"
expect open 'SccOpenProject: SCC_OK (0)'
expect add 'SccAdd: SCC_OK (0)'
expect status '0x0001 CONTROLLED  C:\work\own\main.cpp'
expect close 'SccCloseProject: SCC_OK (0)'
expect_head own/main.cpp 1.1
cp "$work/own-client-config.ini" "$dir/config.ini"
echo "== 32-bit Windows without a client: the setup's own installed with its licence, and a project opened through it"
wine_run uninstall32 'C:\Tools\Source Control\Corvane\uninstall.exe' /S
checks=$((checks + 1))
expect_no_file "$dir"
if grep -qi corvane "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg"; then
  fail "after the uninstall on 32-bit Windows the registry still names Corvane"
fi
echo "== 32-bit Windows: the 32-bit DLL alone, installed into the folder of /D= and uninstalled"

# ---------------------------------------------------------------------------------------------------
echo "== $checks checks, $failures failed, $(($(date +%s) - started)) s"
[ "$failures" -eq 0 ] || exit 1
echo "== installer tests passed"
