#!/usr/bin/env bash
# The main job: builds the provider, makes a fresh local repository with the real client, and shows
# what an IDE sees of the provider through scc-host.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target corvane scc-host cvs-run fake_cvs >/dev/null

demo=$(mktemp -d /tmp/corvane-demo-XXXXXX)
echo "== demo folder: $demo"
mkdir -p "$demo/provider" "$demo/work"
cp build/libcorvane.so "$demo/provider/"
cvs -d "$demo/repository" init
cat > "$demo/provider/config.ini" <<INI
[CVS]
CVSCMD=$root/build/tests/cvs-wrapper
CVSROOT=$demo/repository
INI
echo "== config.ini beside the provider"
cat "$demo/provider/config.ini"

echo "== what the IDE sees"
build/tools/scc-host/scc-host "$demo/provider/libcorvane.so" version ";" init ";" addfromscc ";" uninit

echo "== one real client run, as the provider runs it"
build/tools/cvs-run/cvs-run "$root/build/tests/cvs-wrapper" "$demo/repository" "$demo/work" "ls"
