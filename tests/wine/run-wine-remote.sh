#!/usr/bin/env bash
# Runs the real corvane.dll under Wine against remote repositories, with the Windows CVS client built
# from third_party/cvs/ (scripts/build-cvs-windows.sh) as its cvs.exe: one IDE session against an
# :ext: root through a real sshd, and one against a :pserver: root through the Linux client's own
# server behind socat, both on free ports of 127.0.0.1, started here and stopped at the end. Each
# session opens (creates) a project, adds text and binary files, shows the status, checks out, edits,
# checks in and shows the history; another user then commits through the same server with the Linux
# client, and the IDE gets the change and closes. The output is checked line by line, the repository
# and the files too: text in the working copy with CR LF and in the repository with LF, the binary
# file byte for byte on both sides.
#
# :pserver: the Windows client logs in itself, into a password file of this run (CVS_PASSFILE, a
# Windows path); the password is made here and never printed.
# :ext: under Wine a Windows program cannot read a native Linux child's output through a pipe, so the
# client's remote shell (CVS_RSH) is tests/wine/rsh-relay.exe, which only carries the bytes to a
# loopback port; there socat runs the real ssh to the real sshd with a fixed command line.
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
use_build "${1:-}" corvane scc-host rsh-relay
windows_client
dll=$build/corvane.dll
host=$build/tools/scc-host/scc-host.exe
relay=$build/tests/wine/rsh-relay.exe
for f in "$dll" "$host" "$relay" "$wincvs"; do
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
cp "$wincvs" "$install/cvs.exe"
cp "$relay" "$install/rsh-relay.exe"

# listening <pid> <port>: the port answers and the server started as <pid> still runs (a server that
# lost the port to another program has ended; the answer was not its own).
listening() {
  for _ in $(seq 200); do
    (exec 3<>"/dev/tcp/127.0.0.1/$2") 2>/dev/null && break
    sleep 0.05
  done
  kill -0 "$1" 2>/dev/null && (exec 3<>"/dev/tcp/127.0.0.1/$2") 2>/dev/null
}

# The Linux client of the other user and of the set-up, with its own remote shell and password file:
# the Windows client reads CVS_RSH and CVS_PASSFILE of the environment as Windows paths.
linux_cvs() { CVS_RSH=$ssh_dir/ssh-for-cvs CVS_PASSFILE=$work/cvspass-linux cvs -f "$@"; }

# ---------------------------------------------------------------------------------------------------
# sshd on a free port with its own host key, config and authorised key; ssh-for-cvs is an ssh command
# line that never prompts.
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
# A session's shell reads no start-up file of the user's (bash reads ~/.bashrc for a command sshd runs
# unless it is a nested shell): what such a file prints would break the client's protocol, and its cost
# would be paid by every run of the client. One key exchange, the cheap one.
SetEnv SHLVL=1
KexAlgorithms curve25519-sha256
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
listening "$!" "$ssh_port" || { echo "FAIL: sshd did not start:"; cat "$ssh_dir/sshd.log"; exit 1; }
ext_repo=$work/ext-repository
cvs -d "$ext_repo" init
ext_user=$(id -un)
ext_root=":ext:$ext_user@127.0.0.1:$ext_repo"

# The relay's far end: each connection runs ssh to the sshd above with the command line fixed here
# (socat splits it into arguments itself; no shell). -t 60: after the client's end of input, the
# server's last bytes still have a minute to come back before socat gives up on them.
relay_port=$(free_port)
socat -t 60 "TCP-LISTEN:$relay_port,bind=127.0.0.1,reuseaddr,fork" \
  "EXEC:$ssh_dir/ssh-for-cvs -l $ext_user 127.0.0.1 cvs server" 2>"$work/relay-socat.log" &
server_pids+=($!)
listening "$!" "$relay_port" || { echo "FAIL: the relay's socat did not start:"; cat "$work/relay-socat.log"; exit 1; }
export CVS_RSH='C:\Corvane\rsh-relay.exe' CORVANE_RELAY_PORT=$relay_port
export CORVANE_RELAY_RECORD='C:\work\rsh-relay.txt'
relay_record=$drive/work/rsh-relay.txt

# ---------------------------------------------------------------------------------------------------
# The Linux client's own pserver behind socat: the CVSROOT/passwd user is mapped to an unprivileged
# system user that owns the repository (the server does not work as root), SystemAuth=no. The other
# user logs in with the Linux client into a password file of its own; the Windows client logs in
# below. The password is made here and never printed.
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
listening "$!" "$ps_port" || { echo "FAIL: socat did not start:"; cat "$work/socat.log"; exit 1; }
if ! login=$(linux_cvs -d ":pserver:corvane:$password@127.0.0.1:$ps_port$ps_repo" login 2>&1); then
  echo "FAIL: cvs login: ${login//"$password"/<password>}"
  exit 1
fi
ps_root=":pserver:corvane@127.0.0.1:$ps_port$ps_repo"

echo "== Wine $(wine --version), prefix $WINEPREFIX; sshd on 127.0.0.1:$ssh_port (relay port $relay_port), pserver on 127.0.0.1:$ps_port"

wine_run() {
  local name=$1
  shift
  out=$work/$name.out
  local status=0
  wine_try 120 "$out" "$@" || status=$?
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

# The Windows client logs in itself into this run's password file, which every later run of it reads
# (CVS_PASSFILE). With no console to ask on, the password comes in the root of the login's command
# line, and only there.
export CVS_PASSFILE='C:\cvspass'
passfile=$drive/cvspass
wine_run login 'C:\Corvane\cvs.exe' -f -d ":pserver:corvane:$password@127.0.0.1:$ps_port$ps_repo" login
checks=$((checks + 1))
if ! tr -d '\r' <"$out" | grep -qxF "Logging in to $ps_root"; then
  fail "the Windows client's login did not run; its output:"
  sed "s/$password/<password>/g; s/^/    /" "$out"
fi
# The password file holds one line, the root's entry in the client's own form (version 1, the
# password scrambled after an A), ended as Windows text; the password itself is not in it.
checks=$((checks + 1))
if [ "$(wc -l <"$passfile" 2>/dev/null)" != 1 ] || ! grep -qx "/1 $ps_root A.*"$'\r' "$passfile"; then
  fail "the password file is not the one CR LF line '/1 $ps_root A...'"
fi
checks=$((checks + 1))
if grep -qF -- "$password" "$passfile" 2>/dev/null; then fail "the password file holds the password as it is"; fi
unset password

# remote_session <kind> <root> <repository>: the whole IDE session against one remote root.
remote_session() {
  local kind=$1 cvsroot=$2
  repo=$3
  local proj=$drive/work/$kind
  local p="C:\\work\\$kind"
  printf '[CVS]\r\nCVSCMD=C:\\Corvane\\cvs.exe\r\nCVSROOT=%s\r\n' "$cvsroot" >"$install/config.ini"
  mkdir -p "$proj/res"
  # Text as a Windows editor writes it, with CR LF; the binary file holds a CR LF too, which a text
  # transfer would change.
  printf 'int main() { return 0; }\r\n' >"$proj/main.cpp"
  printf 'notes\r\n' >"$proj/notes.txt"
  # shellcheck disable=SC2059
  printf "$logo" >"$proj/res/logo.bin"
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
  expect init 'SccInitialize: SCC_OK (0)' 'client: GNU CVS 1.12.13'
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
  # The repository holds each revision with LF line ends (the client took the CR LF away) and the
  # binary file as its bytes.
  expect_bytes "$kind/main.cpp 1.1 in the repository" 'int main() { return 0; }\n' repository_file "$kind/main.cpp" 1.1
  expect_bytes "$kind/main.cpp 1.2 in the repository" 'int main() { return 1; }\n' repository_file "$kind/main.cpp" 1.2
  expect_bytes "$kind/notes.txt 1.1 in the repository" 'notes\n' repository_file "$kind/notes.txt" 1.1
  expect_bytes "$kind/res/logo.bin 1.1 in the repository" "$logo" repository_file "$kind/res/logo.bin" 1.1
  # The client's own files in the working copy are Windows text: CVS\Root names the root as given.
  expect_bytes "$proj/CVS/Root" "$cvsroot\r\n" cat "$proj/CVS/Root"
  local entries
  for entries in "$proj/CVS/Entries" "$proj/res/CVS/Entries"; do
    checks=$((checks + 1))
    if [ ! -s "$entries" ] || grep -qv $'\r$' "$entries"; then fail "$entries: not every line ends in CR LF"; fi
  done
  checks=$((checks + 1))
  ! has_write_bits "$proj/main.cpp" || fail "$kind: main.cpp is still writable after the check-in"

  # Another user commits through the same server with the Linux client; the IDE then gets the change.
  local other=$work/other-$kind
  mkdir -p "$other"
  (cd "$other" && linux_cvs -Q -d "$cvsroot" checkout "$kind" &&
    printf 'int main() { return 2; } // by the other user\n' >"$kind/main.cpp" &&
    linux_cvs -Q -d "$cvsroot" commit -m "other user over $kind" "$kind/main.cpp") >"$work/other-$kind.log" 2>&1 ||
    fail "the other user's commit over $kind failed: $(cat "$work/other-$kind.log")"
  # A lock left in the repository by a client ended earlier: the server waits for it, and the IDE
  # cancels the Get through its cancel mode two seconds in (the host has no console, as an IDE). The
  # :pserver: client has a console of its own and is asked to stop with Ctrl+C; the :ext: client has
  # none (its remote shell could ask on it) and is ended at once, with its remote shell (its job). The
  # server cleans up after the lost connection; the files stay as they were.
  cp "$proj/main.cpp" "$work/$kind-main.cpp"
  mkdir "$repo/$kind/#cvs.lock"
  SCC_HOST_NO_CONSOLE=1 SCC_HOST_TIMES=1 session "$kind-cancel" <<EOF
open $kind $p
cancelmode on
cancel 2000
echo -- get cancelled
get $p\\main.cpp $p\\res\\logo.bin
EOF
  expect "get cancelled" 'SccGet: SCC_I_OPERATIONCANCELED (2)'
  if [ "$kind" = pserver ]; then
    expect "get cancelled" '| The operation was cancelled; the CVS client stopped'
  else
    expect "get cancelled" '| The operation was cancelled; the CVS client could not be asked to stop and was ended'
  fi
  checks=$((checks + 1))
  step "get cancelled" | grep -q "'s lock in the repository folder " || fail "$kind: the wait for the lock was not told"
  local asked ended
  asked=$(step "get cancelled" | sed -n 's/^  text-out answered cancel to a poll at \([0-9]*\) ms$/\1/p')
  ended=$(step "get cancelled" | awk '/^  ended at [0-9]+ ms$/ {print $3; exit}')
  [ -z "$asked" ] || [ -z "$ended" ] || echo "== $kind: the Get ended $((ended - asked)) ms after the IDE's cancel"
  checks=$((checks + 1))
  cmp -s "$work/$kind-main.cpp" "$proj/main.cpp" || fail "$kind: main.cpp changed in a cancelled Get"
  rmdir "$repo/$kind/#cvs.lock"
  # The server removes its read locks once it sees the connection gone.
  local waited=0
  while [ -n "$(find "$repo/$kind" -name '#cvs.*' -print -quit)" ] && [ "$waited" -lt 50 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  checks=$((checks + 1))
  [ -z "$(find "$repo/$kind" -name '#cvs.*' -print -quit)" ] ||
    fail "$kind: the server left a lock after the cancelled Get: $(find "$repo/$kind" -name '#cvs.*')"
  session "$kind-get" <<EOF
echo -- open
open $kind $p
echo -- get
get $p\\main.cpp $p\\res\\logo.bin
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
  # The Get wrote the other user's revision as Windows text, and the binary file as its bytes.
  expect_bytes "$kind: main.cpp after the get" 'int main() { return 2; } // by the other user\r\n' \
    cat "$proj/main.cpp"
  expect_bytes "$kind: res/logo.bin after the get" "$logo" cat "$proj/res/logo.bin"
  # The binary file came back through the server to the other user byte for byte.
  expect_bytes "$kind: the other user's res/logo.bin" "$logo" cat "$other/$kind/res/logo.bin"
}

# The binary file's bytes, as a printf format.
logo='\x00\x01\x02binary\xff\r\n'

# expect_bytes <what> <printf format> <command>...: the command prints exactly the bytes of the format.
expect_bytes() {
  local what=$1 want=$2
  shift 2
  checks=$((checks + 1))
  # shellcheck disable=SC2059
  cmp -s <("$@" 2>/dev/null) <(printf "$want") ||
    fail "$what: $(printf %q "$("$@" 2>/dev/null)"), expected $(printf %q "$(printf "$want")")"
}

# repository_file <file> <revision>: that revision as the repository holds it, read straight from the
# repository by the Linux client (-R: no locks written).
repository_file() { cvs -f -R -Q -d "$repo" checkout -p -r "$2" "$1"; }

expect_remote_head() {
  checks=$((checks + 1))
  local got=
  [ -f "$repo/$1,v" ] && got=$(head_revision "$1")
  [ "$got" = "$2" ] || fail "repository file $1,v: head revision '${got:-none}', expected $2"
}

remote_session ext "$ext_root" "$ext_repo"
# The client started its remote shell as rsh-relay.exe -l <user> <host> "cvs server", every time.
checks=$((checks + 1))
if [ ! -s "$relay_record" ] ||
  [ "$(tr -d '\r' <"$relay_record" | sort -u)" != "$(printf -- '-l\t%s\t127.0.0.1\tcvs server' "$ext_user")" ]; then
  fail "the client started its remote shell otherwise than as '-l $ext_user 127.0.0.1 \"cvs server\"': $(cat -A "$relay_record" 2>&1)"
fi
remote_session pserver "$ps_root" "$ps_repo"

echo "== $checks checks, $failures failed, $(($(date +%s) - started)) s"
[ "$failures" -eq 0 ] || exit 1
echo "== Wine sessions over :ext: and :pserver: passed"
