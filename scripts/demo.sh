#!/usr/bin/env bash
# The main job: builds the provider and runs a whole IDE session against a fresh local repository
# made by the real client, through scc-host, printing each step as an IDE would see it; then the same
# project reached through the client's own pserver on 127.0.0.1, in a second session. The provider's
# client is Debian's cvs itself (GNU CVS 1.12.13), as its users have it: binary files go in with -kb,
# and the provider hides the CVS folders that this client leaves visible.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target corvane scc-host >/dev/null
client=$(command -v cvs)

demo=$(mktemp -d /tmp/corvane-demo-XXXXXX)
provider=$demo/provider
work=$demo/work/App
other=$demo/other
mkdir -p "$provider" "$work" "$other" "$demo/fetched"
cp build/libcorvane.so "$provider/"
cvs -d "$demo/repository" init
cat > "$provider/config.ini" <<INI
[CVS]
CVSCMD=$client
CVSROOT=$demo/repository
INI
echo "== demo folder: $demo"
echo "== config.ini beside the provider:"
sed 's/^/   /' "$provider/config.ini"

# hidden.sh <folder>...: whether each folder is hidden as Windows (and Wine) see it, by the DOS attribute
# bits the provider keeps in the extended attribute user.DOSATTRIB.
cat > "$demo/hidden.sh" <<'HIDDEN'
#!/usr/bin/env bash
for folder; do
  bits=$(getfattr --absolute-names --only-values -n user.DOSATTRIB "$folder" 2>/dev/null | tr -d '\0') || true
  if [[ $bits =~ ^0x[0-9a-fA-F]+$ ]] && (((bits & 2) != 0)); then
    echo "   $folder: hidden (DOS attributes $bits)"
  else
    echo "   $folder: visible"
  fi
done
HIDDEN

# Another user's working copy, edited and committed with the real client between IDE steps.
cat > "$demo/other-user.sh" <<OTHER
#!/usr/bin/env bash
set -e
cd "$other"
[ -d App ] || cvs -Q -d "$demo/repository" checkout App
cd App
cvs -Q -d "$demo/repository" update
case "\$1" in
  util) echo "int twice(int x); // doubles x" > src/util.h
        cvs -Q -d "$demo/repository" commit -m "Document twice" src/util.h ;;
  main) sed -i 's/hello, world/hello from the other user/' main.cpp
        cvs -Q -d "$demo/repository" commit -m "Other greeting" main.cpp ;;
esac
echo "   the other user committed \$1: \$(cvs -d "$demo/repository" log -h -N \$( [ "\$1" = util ] && echo src/util.h || echo main.cpp) | grep '^head')"
OTHER

cat > "$demo/session.txt" <<SESSION
echo
echo "== 1. The IDE loads the provider"
version
init

echo
echo "== 2. A new project: the folder becomes a working copy of a new module (initial import)"
open App $work create
status $work/CVS
echo "   (Debian's cvs leaves its CVS folder visible; the provider marks it hidden, as Windows shows it)"
sh bash $demo/hidden.sh $work/CVS

echo
echo "== 3. New files, added with the kinds the IDE knows (text, binary) and the others sorted by extension"
write $work/main.cpp "// App\n#include <cstdio>\n\nint main() {\n    std::puts(\"hi\");\n}\n"
write $work/src/util.h "int twice(int x);\n"
sh printf 'GIF89a\\001\\000\\001\\000\\000\\377\\000' > $work/logo.ico
write $work/app.manifest "<assembly/>\n"
write $work/notes.xyz "plain notes\n"
write $work/README "Read me.\n"
dialog "expect 4001; press OK"
add -m "First files" $work/main.cpp:text $work/logo.ico:binary $work/src/util.h $work/app.manifest $work/notes.xyz $work/README
sh grep -l 'expand.*@b@' $demo/repository/App/*,v | sed "'s|.*/||; s|,v\$||; s|^|   stored as binary (-kb): |'"
echo "   (the add made src/CVS, hidden like the project's own)"
sh bash $demo/hidden.sh $work/src/CVS
status $work/main.cpp $work/logo.ico $work/src/util.h $work/notes.xyz $work/README

echo
echo "== 4. Check out, edit, see the difference, check in with a comment"
checkout $work/main.cpp
status $work/main.cpp
write $work/main.cpp "// App\n#include <cstdio>\n\nint main() {\n    std::puts(\"hello, world\");\n}\n"
status $work/main.cpp
diff contents $work/main.cpp
echo "   (Show Differences: the Differences window, read and closed)"
dialog "expect 4102; press 2"
diff visual $work/main.cpp
checkin -m "Say hello properly" $work/main.cpp
status $work/main.cpp
echo "   (the History window: what it shows as it opens, then Close)"
dialog "expect 4101; press Cancel"
history $work/main.cpp
echo "   (the IDE opens Properties of the file just checked in; the user reads it and presses Escape)"
dialog "expect 4103; press Cancel"
properties $work/main.cpp

echo
echo "== 5. Another user changes src/util.h; Get fetches it"
sh bash $demo/other-user.sh util
echo "   (the other user works with cvs alone: that working copy's CVS folder stays visible)"
sh bash $demo/hidden.sh $other/App/CVS
echo "   (meanwhile README is edited here and a new file todo.txt is not under control yet:"
echo "    Compare folder on the project lists all three, and a quick compare answers without a window)"
checkout $work/README
write $work/README "Read me first.\n"
write $work/todo.txt "later\n"
dialog "expect 4104; press Cancel"
dirdiff $work
dirdiff contents $work
checkin -m "Read me first" $work/README
get $work/src/util.h
show $work/src/util.h
status $work/src/util.h

echo
echo "== 6. A conflict: main.cpp is checked out and edited here while the other user commits a change to it"
checkout $work/main.cpp
write $work/main.cpp "// App: says hello\n#include <cstdio>\n\nint main() {\n    std::puts(\"hello, world\");\n}\n"
sh bash $demo/other-user.sh main
echo "   (Show Differences: this user's edit against the base, then against the other user's revision)"
dialog "expect 4102; select 4132 1; show; press 2"
diff visual $work/main.cpp
echo "   (the IDE answers OK to the offer to update and merge)"
answer ok
checkin -m "Local comment" $work/main.cpp
show $work/main.cpp
status $work/main.cpp
checkin -m "Local comment, merged" $work/main.cpp
status $work/main.cpp
echo "   (History of both changed files: main.cpp with the other user's and the merged revisions, then src/util.h)"
dialog "expect 4101; select 4111 1; show; press Cancel"
history $work/main.cpp $work/src/util.h

echo
echo "== 7. Remove a file from version control (the next check-in commits the removal)"
remove $work/notes.xyz
checkin -m "Notes go" $work/notes.xyz
sh ls $demo/repository/App/Attic/ | sed "'s/^/   in the Attic: /'"

echo
echo "== 8. Folders: populate the project folder, get the src folder"
populate dir $work
get dir $work/src

echo
echo "== 8a. A release tag: Get src/util.h at REL_1 (the first revision of every file), then back to the trunk"
sh cvs -Q -d $demo/repository rtag -r 1.1 REL_1 App
echo "   (Advanced on Get: the tag typed into its dialog; the dialog lists the project folder's tags)"
dialog "expect 4300; choose 4401 1; type 4405 REL_1; show; press OK"
advanced get
get $work/src/util.h
show $work/src/util.h
status $work/src/util.h
echo "   (its Entries line carries the sticky tag)"
sh grep /util.h/ $work/src/CVS/Entries
echo "   (Advanced again: the dialog shows REL_1 chosen; back to the latest on the trunk)"
dialog "expect 4300; show; choose 4401 3; press OK"
advanced get
get $work/src/util.h
show $work/src/util.h
sh grep /util.h/ $work/src/CVS/Entries
advanced get forget

echo
echo "== 9. Close the project, then fetch it into a second folder through Select a Project"
close
dialog "expect 4003; dblclick 4019 0" "folder $demo/fetched"
projpath "" ""
sh ls $demo/fetched/App | sed "'s/^/   fetched: /'"
open App $demo/fetched/App
status $demo/fetched/App/main.cpp $demo/fetched/App/src/util.h
close

echo
echo "== 10. The options sheet: the General page (the protocols GNU CVS has) and the File Type page"
dialog "expect 0; tab 1; show; press Cancel"
options
uninit
SESSION

build/tools/scc-host/scc-host "$provider/libcorvane.so" --script "$demo/session.txt"
echo
echo "== the session against the local repository ran in $demo"

# ---------------------------------------------------------------------------------------------------
# The same project through a :pserver: server: the client's own server mode behind socat on a free port
# of 127.0.0.1, stopped when the demo ends.
echo
echo "== 11. The same repository served by the client's own pserver, behind socat on 127.0.0.1"
pserver_user=corvane
# The server does not work as root: it runs as the unprivileged system user that the CVSROOT/passwd
# user is mapped to, which owns the repository; the folders above it let that user pass.
system_user=$(id -un)
if [ "$(id -u)" = 0 ]; then
  system_user=corvane-cvs
  id "$system_user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$system_user"
  chown -R "$system_user" "$demo/repository"
fi
chmod o+x "$demo"
# A password made for this demo; it is stored only as a SHA-512 crypt in CVSROOT/passwd and in the
# demo's own password file, and never printed.
password=$(tr -dc 'A-Za-z0-9' </dev/urandom | head -c 24 || true)
hash=$(CORVANE_DEMO_PASSWORD=$password perl -e \
  'my @c = ("a".."z", "A".."Z", 0..9); my $salt = join "", map { $c[rand @c] } 1..16;
   print crypt($ENV{CORVANE_DEMO_PASSWORD}, "\$6\$$salt\$")')
case $hash in \$6\$*) ;; *) echo "crypt(3) gave no SHA-512 hash"; exit 1 ;; esac
printf '%s:%s:%s\n' "$pserver_user" "$hash" "$system_user" >"$demo/repository/CVSROOT/passwd"
echo "SystemAuth=no" >>"$demo/repository/CVSROOT/config"
[ "$(id -u)" != 0 ] || chown "$system_user" "$demo/repository/CVSROOT/passwd"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
socat "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr,fork" \
  "EXEC:cvs -f --allow-root=$demo/repository pserver" 2>"$demo/socat.log" &
socat_pid=$!
stop_server() {
  kill "$socat_pid" 2>/dev/null || true
  wait "$socat_pid" 2>/dev/null || true
}
trap stop_server EXIT
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.05
done
proot=":pserver:$pserver_user@127.0.0.1:$port$demo/repository"
echo "   socat (process $socat_pid) listens on 127.0.0.1:$port and runs: cvs -f --allow-root=$demo/repository pserver"
echo "   CVSROOT/passwd maps $pserver_user to the system user $system_user; CVSROOT/config has SystemAuth=no"
# The user logs in once; the client keeps the password in the demo's password file, where every later
# run (the provider's, the other user's) finds it.
export CVS_PASSFILE=$demo/cvspass
login=$(cvs -f -d ":pserver:$pserver_user:$password@127.0.0.1:$port$demo/repository" login 2>&1) || {
  echo "cvs login failed: ${login//"$password"/<password>}"
  exit 1
}
echo "   cvs login into the password file $CVS_PASSFILE: ${login//"$password"/<password>}"
unset password

pprovider=$demo/provider-pserver
pfetched=$demo/pserver-fetched
mkdir -p "$pprovider" "$pfetched"
cp build/libcorvane.so "$pprovider/"
cat >"$pprovider/config.ini" <<INI
[CVS]
CVSCMD=$client
CVSROOT=$proot
INI
echo "== config.ini beside a second provider, naming the :pserver: root:"
sed 's/^/   /' "$pprovider/config.ini"

# The other user now works through the server too.
cat >"$demo/other-pserver.sh" <<OTHER
#!/usr/bin/env bash
set -e
mkdir -p "$demo/other-pserver" && cd "$demo/other-pserver"
[ -d App ] || cvs -Q -d "$proot" checkout App
cd App
cvs -Q -d "$proot" update
echo "int twice(int x); // doubles x, through the server" > src/util.h
cvs -Q -d "$proot" commit -m "Document twice, through the server" src/util.h
echo "   the other user committed src/util.h through the server: \$(cvs -d "$proot" log -h -N src/util.h | grep '^head')"
OTHER

papp=$pfetched/App
cat >"$demo/session-pserver.txt" <<SESSION
echo
echo "== 12. The IDE loads the second provider: its root is the :pserver: one"
init

echo
echo "== 13. Fetch the project through Select a Project: the modules are listed by the server"
dialog "expect 4003; dblclick 4019 0" "folder $pfetched"
projpath "" ""
sh ls $papp | sed "'s/^/   fetched: /'"
sh sed "'s/^/   CVS\/Root: /'" $papp/CVS/Root
sh bash $demo/hidden.sh $papp/CVS $papp/src/CVS
open App $papp
status $papp/main.cpp $papp/logo.ico $papp/src/util.h

echo
echo "== 14. Check out, edit, check in through the server"
checkout $papp/main.cpp
status $papp/main.cpp
write $papp/main.cpp "// App: says hello\n#include <cstdio>\n\nint main() {\n    std::puts(\"hello through the server\");\n}\n"
status $papp/main.cpp
checkin -m "Greeting through the server" $papp/main.cpp
status $papp/main.cpp
dialog "expect 4101; press Cancel"
history $papp/main.cpp
dialog "expect 4103; press Cancel"
properties $papp/main.cpp

echo
echo "== 15. Another user commits src/util.h through the server; Get fetches it"
sh bash $demo/other-pserver.sh
dialog "expect 4104; press Cancel"
dirdiff $papp
get $papp/src/util.h
show $papp/src/util.h
status $papp/main.cpp $papp/src/util.h
close
uninit
SESSION

build/tools/scc-host/scc-host "$pprovider/libcorvane.so" --script "$demo/session-pserver.txt"
echo
echo "== the repository as the server left it:"
cvs -d "$demo/repository" rlog -h -N App/main.cpp | grep '^head' | sed 's/^/   main.cpp /'
cvs -d "$demo/repository" rlog -h -N App/src/util.h | grep '^head' | sed 's/^/   src\/util.h /'
echo "== the session through :pserver: ran in $demo; the server stops now"
