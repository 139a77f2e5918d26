#!/usr/bin/env bash
# The main job: builds the provider and runs a whole IDE session against a fresh local repository
# made by the real client, through scc-host, printing each step as an IDE would see it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target corvane scc-host fake_cvs >/dev/null

demo=$(mktemp -d /tmp/corvane-demo-XXXXXX)
provider=$demo/provider
work=$demo/work/App
other=$demo/other
mkdir -p "$provider" "$work" "$other" "$demo/fetched"
cp build/libcorvane.so "$provider/"
cvs -d "$demo/repository" init
cat > "$provider/config.ini" <<INI
[CVS]
CVSCMD=$root/build/tests/cvs-wrapper
CVSROOT=$demo/repository
INI
echo "== demo folder: $demo"
echo "== config.ini beside the provider:"
sed 's/^/   /' "$provider/config.ini"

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
sh grep -l 'expand.*@b@' $demo/repository/App/*,v | sed 's|.*/||; s|^|   stored as binary: |'
status $work/main.cpp $work/logo.ico $work/src/util.h $work/notes.xyz $work/README

echo
echo "== 4. Check out, edit, see the difference, check in with a comment"
checkout $work/main.cpp
status $work/main.cpp
write $work/main.cpp "// App\n#include <cstdio>\n\nint main() {\n    std::puts(\"hello, world\");\n}\n"
status $work/main.cpp
diff contents $work/main.cpp
checkin -m "Say hello properly" $work/main.cpp
status $work/main.cpp
history $work/main.cpp

echo
echo "== 5. Another user changes src/util.h; Get fetches it"
sh bash $demo/other-user.sh util
get $work/src/util.h
show $work/src/util.h
status $work/src/util.h

echo
echo "== 6. A conflict: main.cpp is checked out and edited here while the other user commits a change to it"
checkout $work/main.cpp
write $work/main.cpp "// App: says hello\n#include <cstdio>\n\nint main() {\n    std::puts(\"hello, world\");\n}\n"
sh bash $demo/other-user.sh main
echo "   (the IDE answers OK to the offer to update and merge)"
answer ok
checkin -m "Local comment" $work/main.cpp
show $work/main.cpp
status $work/main.cpp
checkin -m "Local comment, merged" $work/main.cpp
status $work/main.cpp

echo
echo "== 7. Remove a file from version control (the next check-in commits the removal)"
remove $work/notes.xyz
checkin -m "Notes go" $work/notes.xyz
sh ls $demo/repository/App/Attic/ | sed 's/^/   in the Attic: /'

echo
echo "== 8. Folders: populate the project folder, get the src folder"
populate dir $work
get dir $work/src

echo
echo "== 9. Close the project, then fetch it into a second folder through Select a Project"
close
dialog "expect 4003; dblclick 4019 0" "folder $demo/fetched"
projpath "" ""
sh ls $demo/fetched/App | sed 's/^/   fetched: /'
open App $demo/fetched/App
status $demo/fetched/App/main.cpp $demo/fetched/App/src/util.h
close

echo
echo "== 10. The options sheet: the General page (protocols from the client's info) and the File Type page"
dialog "expect 0; tab 1; show; press Cancel"
options
uninit
SESSION

build/tools/scc-host/scc-host "$provider/libcorvane.so" --script "$demo/session.txt"
echo
echo "== the session ran in $demo"
