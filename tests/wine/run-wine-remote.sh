#!/usr/bin/env bash
# Runs the real corvane.dll under Wine against remote repositories: one IDE session against an :ext:
# root through a real sshd, and one against a :pserver: root through the client's own server behind
# socat, both on free ports of 127.0.0.1, started here and stopped at the end. Each session opens
# (creates) a project, adds text and binary files, shows the status, checks out, edits, checks in and
# shows the history; another user then commits through the same server with the Linux client, and the
# IDE gets the change and closes. The output is checked line by line, the repository and the files too.
#
#   bash tests/wine/run-wine-remote.sh              # cross-builds into build-wine first
#   bash tests/wine/run-wine-remote.sh <build dir>  # takes an existing cross-build as it is
#
# CORVANE_WINE_KEEP=1 keeps the work folder; CORVANE_WINE_VERBOSE=1 prints every session's output.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
started=$(date +%s)

bash "$root/scripts/setup.sh"
bash "$root/scripts/wine-setup.sh"

# shellcheck source=tests/wine/common.sh
source "$root/tests/wine/common.sh"
use_build "${1:-}" corvane scc-host cvs-standin
dll=$build/corvane.dll
host=$build/tools/scc-host/scc-host.exe
standin=$build/tests/wine/cvs-standin.exe
for f in "$dll" "$host" "$standin"; do
  [ -f "$f" ] || { echo "FAIL: $f is missing (build it first)"; exit 1; }
done

work=$(mktemp -d /tmp/corvane-wine-remote-XXXXXX)
server_pids=()
cleanup() {
  for pid in "${server_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  WINEPREFIX=$work/prefix wineserver -k >/dev/null 2>&1 || true
  if [ "${CORVANE_WINE_KEEP:-0}" = 1 ]; then echo "== kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
bash "$root/scripts/wine-setup.sh" "$WINEPREFIX" "$arch" >/dev/null
drive=$WINEPREFIX/drive_c
install=$drive/Corvane
mkdir -p "$install" "$drive/sessions" "$drive/work"
cp "$dll" "$host" "$install/"
cp "$standin" "$install/cvs.exe"
export CORVANE_UNIX_CVS=$root/tests/fixtures/cvs-wrapper.sh

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
wait_for_port() {
  for _ in $(seq 200); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

# ---------------------------------------------------------------------------------------------------
# sshd on a free port with its own host key, config and authorised key; CVS_RSH names an ssh command
# line that never prompts. The stand-in passes CVS_RSH on to the Linux client.
ssh_dir=$work/ssh
mkdir -m 700 "$ssh_dir"
ssh-keygen -q -t ed25519 -N '' -C corvane-wine-host -f "$ssh_dir/host_key"
ssh-keygen -q -t ed25519 -N '' -C corvane-wine-user -f "$ssh_dir/user_key"
cp "$ssh_dir/user_key.pub" "$ssh_dir/authorized_keys"
[ "$(id -u)" != 0 ] || mkdir -p /run/sshd
ssh_port=$(free_port)
cat >"$ssh_dir/sshd_config" <<SSHD
Port $ssh_port
ListenAddress 127.0.0.1
HostKey $ssh_dir/host_key
AuthorizedKeysFile $ssh_dir/authorized_keys
PidFile none
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
X11Forwarding no
AllowTcpForwarding no
PrintMotd no
SSHD
echo "[127.0.0.1]:$ssh_port $(cat "$ssh_dir/host_key.pub")" >"$ssh_dir/known_hosts"
cat >"$ssh_dir/ssh-for-cvs" <<RSH
#!/bin/sh
exec /usr/bin/ssh -F none -p $ssh_port -i $ssh_dir/user_key -o IdentitiesOnly=yes -o IdentityAgent=none \
  -o BatchMode=yes -o StrictHostKeyChecking=yes -o UserKnownHostsFile=$ssh_dir/known_hosts \
  -o GlobalKnownHostsFile=/dev/null -o LogLevel=ERROR "\$@"
RSH
chmod 700 "$ssh_dir/ssh-for-cvs"
/usr/sbin/sshd -D -e -f "$ssh_dir/sshd_config" >"$ssh_dir/sshd.log" 2>&1 &
server_pids+=($!)
wait_for_port "$ssh_port" || { echo "FAIL: sshd did not start:"; cat "$ssh_dir/sshd.log"; exit 1; }
export CVS_RSH=$ssh_dir/ssh-for-cvs
ext_repo=$work/ext-repository
cvs -d "$ext_repo" init
ext_root=":ext:$(id -un)@127.0.0.1:$ext_repo"

# ---------------------------------------------------------------------------------------------------
# The client's own pserver behind socat: the CVSROOT/passwd user is mapped to an unprivileged system
# user that owns the repository (the server does not work as root), SystemAuth=no, and one login
# into this run's password file (CVS_PASSFILE, passed on by the stand-in too). The password is made
# here and never printed.
ps_repo=$work/pserver-repository
cvs -d "$ps_repo" init
system_user=$(id -un)
if [ "$(id -u)" = 0 ]; then
  system_user=corvane-cvs
  id "$system_user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$system_user"
fi
password=$(tr -dc 'A-Za-z0-9' </dev/urandom | head -c 24 || true)
hash=$(CORVANE_PSERVER_PASSWORD=$password perl -e \
  'my @c = ("a".."z", "A".."Z", 0..9); my $salt = join "", map { $c[rand @c] } 1..16;
   print crypt($ENV{CORVANE_PSERVER_PASSWORD}, "\$6\$$salt\$")')
case $hash in \$6\$*) ;; *) echo "FAIL: crypt(3) gave no SHA-512 hash"; exit 1 ;; esac
printf 'corvane:%s:%s\n' "$hash" "$system_user" >"$ps_repo/CVSROOT/passwd"
echo "SystemAuth=no" >>"$ps_repo/CVSROOT/config"
[ "$(id -u)" != 0 ] || chown -R "$system_user" "$ps_repo"
chmod o+x "$work"
ps_port=$(free_port)
socat "TCP-LISTEN:$ps_port,bind=127.0.0.1,reuseaddr,fork" "EXEC:cvs -f --allow-root=$ps_repo pserver" \
  2>"$work/socat.log" &
server_pids+=($!)
wait_for_port "$ps_port" || { echo "FAIL: socat did not start:"; cat "$work/socat.log"; exit 1; }
export CVS_PASSFILE=$work/cvspass
if ! login=$(cvs -f -d ":pserver:corvane:$password@127.0.0.1:$ps_port$ps_repo" login 2>&1); then
  echo "FAIL: cvs login: ${login//"$password"/<password>}"
  exit 1
fi
unset password
ps_root=":pserver:corvane@127.0.0.1:$ps_port$ps_repo"

echo "== Wine $(wine --version), prefix $WINEPREFIX; sshd on 127.0.0.1:$ssh_port, pserver on 127.0.0.1:$ps_port"

wine_run() {
  local name=$1
  shift
  out=$work/$name.out
  local status=0
  timeout -k 10 120 wine "$@" >"$out" 2>&1 </dev/null || status=$?
  wineserver -w
  if [ "${CORVANE_WINE_VERBOSE:-0}" = 1 ]; then
    echo "---- $name (exit $status)"
    cat "$out"
  fi
}

# session <name>: an scc-host script from standard input; without its end marker it did not run.
session() {
  local name=$1
  { cat; echo "echo end of session $name"; } >"$drive/sessions/$name.txt"
  wine_run "$name" 'C:\Corvane\scc-host.exe' 'C:\Corvane\corvane.dll' --script "C:\\sessions\\$name.txt"
  checks=$((checks + 1))
  if ! tr -d '\r' <"$out" | grep -qx "end of session $name"; then
    fail "session $name did not run to its end; its output:"
    sed 's/^/    /' "$out"
    return 0
  fi
  echo "== session $name ran"
}

# remote_session <kind> <root> <repository>: the whole IDE session against one remote root.
remote_session() {
  local kind=$1 cvsroot=$2
  repo=$3
  local proj=$drive/work/$kind
  local p="C:\\work\\$kind"
  printf '[CVS]\r\nCVSCMD=C:\\Corvane\\cvs.exe\r\nCVSROOT=%s\r\n' "$cvsroot" >"$install/config.ini"
  mkdir -p "$proj/res"
  printf 'int main() { return 0; }\n' >"$proj/main.cpp"
  printf 'notes\n' >"$proj/notes.txt"
  printf '\x00\x01\x02binary\xff\r\n' >"$proj/res/logo.bin"
  session "$kind" <<EOF
echo -- init
init
echo -- open create
open $kind $p create
echo -- add
add -m "first files over $kind" $p\\main.cpp:text $p\\notes.txt:text $p\\res\\logo.bin:binary
echo -- status
status $p\\main.cpp $p\\notes.txt $p\\res\\logo.bin
echo -- checkout
checkout $p\\main.cpp
echo -- status checked out
status $p\\main.cpp
echo -- edit
write $p\\main.cpp int main() { return 1; }\\n
echo -- status modified
status $p\\main.cpp
echo -- checkin
checkin -m "return one over $kind" $p\\main.cpp
echo -- status checked in
status $p\\main.cpp
echo -- history
history $p\\main.cpp
echo -- close
close
EOF
  expect init 'SccInitialize: SCC_OK (0)'
  expect "open create" 'SccOpenProject: SCC_OK (0)' "auxiliary path: $cvsroot"
  expect add 'SccAdd: SCC_OK (0)'
  expect status "0x0001 CONTROLLED  $p\\main.cpp" "0x0001 CONTROLLED  $p\\notes.txt" \
    "0x0001 CONTROLLED  $p\\res\\logo.bin"
  expect checkout 'SccCheckout: SCC_OK (0)'
  expect "status checked out" "0x1003 CONTROLLED|CHECKEDOUT|OUTBYUSER  $p\\main.cpp"
  expect "status modified" "0x1803 CONTROLLED|CHECKEDOUT|MODIFIED|OUTBYUSER  $p\\main.cpp"
  expect checkin 'SccCheckin: SCC_OK (0)'
  expect "status checked in" "0x0001 CONTROLLED  $p\\main.cpp"
  expect history 'SccHistory: SCC_OK (0)'
  expect close 'SccCloseProject: SCC_OK (0)'
  expect_remote_head "$kind/main.cpp" 1.2
  expect_remote_head "$kind/notes.txt" 1.1
  expect_remote_head "$kind/res/logo.bin" 1.1
  checks=$((checks + 1))
  grep -q '^expand[[:space:]]*@b@;' "$repo/$kind/res/logo.bin,v" 2>/dev/null ||
    fail "$kind/res/logo.bin,v is not stored as binary (-kb)"
  checks=$((checks + 1))
  grep -qF "return one over $kind" "$repo/$kind/main.cpp,v" 2>/dev/null ||
    fail "the check-in comment did not reach $kind/main.cpp,v"
  checks=$((checks + 1))
  [ "$(tr -d '\r' <"$proj/CVS/Root" 2>/dev/null)" = "$cvsroot" ] || fail "$proj/CVS/Root does not name $cvsroot"
  checks=$((checks + 1))
  ! has_write_bits "$proj/main.cpp" || fail "$kind: main.cpp is still writable after the check-in"

  # Another user commits through the same server with the Linux client; the IDE then gets the change.
  local other=$work/other-$kind
  mkdir -p "$other"
  (cd "$other" && cvs -Q -d "$cvsroot" checkout "$kind" &&
    printf 'int main() { return 2; } // by the other user\n' >"$kind/main.cpp" &&
    cvs -Q -d "$cvsroot" commit -m "other user over $kind" "$kind/main.cpp") >"$work/other-$kind.log" 2>&1 ||
    fail "the other user's commit over $kind failed: $(cat "$work/other-$kind.log")"
  session "$kind-get" <<EOF
echo -- open
open $kind $p
echo -- get
get $p\\main.cpp
echo -- status after get
status $p\\main.cpp $p\\res\\logo.bin
echo -- close
close
EOF
  expect open 'SccOpenProject: SCC_OK (0)'
  expect get 'SccGet: SCC_OK (0)'
  expect "status after get" "0x0001 CONTROLLED  $p\\main.cpp" "0x0001 CONTROLLED  $p\\res\\logo.bin"
  expect close 'SccCloseProject: SCC_OK (0)'
  expect_remote_head "$kind/main.cpp" 1.3
  checks=$((checks + 1))
  grep -qx 'int main() { return 2; } // by the other user' "$proj/main.cpp" 2>/dev/null ||
    fail "$kind: main.cpp is not the other user's revision after the get"
  # The binary file came back through the server to the other user byte for byte.
  checks=$((checks + 1))
  cmp -s "$other/$kind/res/logo.bin" <(printf '\x00\x01\x02binary\xff\r\n') ||
    fail "$kind: the other user's res/logo.bin is not the bytes that were added"
}

expect_remote_head() {
  checks=$((checks + 1))
  local got=
  [ -f "$repo/$1,v" ] && got=$(head_revision "$1")
  [ "$got" = "$2" ] || fail "repository file $1,v: head revision '${got:-none}', expected $2"
}

remote_session ext "$ext_root" "$ext_repo"
remote_session pserver "$ps_root" "$ps_repo"

echo "== $checks checks, $failures failed, $(($(date +%s) - started)) s"
[ "$failures" -eq 0 ] || exit 1
echo "== Wine sessions over :ext: and :pserver: passed"
