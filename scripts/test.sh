#!/usr/bin/env bash
# The whole test run: the direction of includes between the rooms of src/, the native build and its suites, the export checks of libcorvane.so and of the
# cross-built corvane.dll for 32-bit and for 64-bit hosts, both DLLs under Wine (sessions and dialogs),
# the setup program under Wine, the suites again under AddressSanitizer and UndefinedBehaviorSanitizer,
# the fuzz targets for a few seconds each, and the threads test under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
jobs=$(nproc)
started=$(date +%s)
# section <title>: the next part of the run, with the time the run has taken so far.
section() { echo "== $* ($(($(date +%s) - started)) s into the run)"; }
# The end-to-end tests mostly wait for the client (which waits for the clock to pass a second after it
# writes files), so more tests run at once than there are cores.
tests_at_once=$((jobs * 4))

section "the rooms of src/ include only rooms below them (docs/architecture.md)"
python3 scripts/check-layers.py

# The dialog templates that each DLL must carry.
dialogs="106 4001 4002 4003 4005 4009 4101 4102 4103 4104 4105 4300 4301 4302 4303 4304 4305 4500 4501 4502 4700"

section "native build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$tests_at_once"

section "exports of libcorvane.so"
bash scripts/check-exports.sh so build/libcorvane.so

section "the Windows CVS client (CVS 1.12.13 from third_party/cvs/, MinGW-w64 i686)"
bash scripts/build-cvs-windows.sh build-cvs-win

section "corvane.dll (MinGW-w64 i686)"
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release \
  -DCORVANE_TESTS=OFF >/dev/null
cmake --build build-win -j"$jobs"
bash scripts/check-exports.sh dll build-win/corvane.dll i686
python3 scripts/check-resources.py build-win/corvane.dll $dialogs

section "corvane.dll for 64-bit hosts (MinGW-w64 x86-64)"
cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DCORVANE_TESTS=OFF >/dev/null
cmake --build build-win64 -j"$jobs"
bash scripts/check-exports.sh dll build-win64/corvane.dll x86_64
python3 scripts/check-resources.py build-win64/corvane.dll $dialogs

section "the setup program (NSIS) with both DLLs"
bash scripts/build-installer.sh build-win build-win64 build-installer/corvane-setup.exe

# The Wine runs of the two DLLs mostly wait (for the client, which waits for the clock to pass a second
# after it writes files, and for windows), so the two run at once, each in prefixes of its own and with
# a screen of its own; each one's output is shown whole once both have ended.
wine_suite() {
  local build=$1
  section "$build/corvane.dll under Wine: IDE sessions through scc-host.exe with the Windows CVS client"
  bash tests/wine/run-wine-tests.sh "$build" || return 1
  section "$build/corvane.dll under Wine: IDE sessions against :ext: (sshd) and :pserver: roots"
  bash tests/wine/run-wine-remote.sh "$build" || return 1
  section "$build/corvane.dll's dialogs on a screen under Wine (screenshots in $build/wine-screens)"
  bash tests/wine/run-wine-dialogs.sh "$build" || return 1
  section "$build/corvane.dll under Wine: passed"
}
# What Wine needs is installed once, before the two runs would each ask for it at the same time.
bash scripts/wine-setup.sh
wine_logs=$(mktemp -d /tmp/corvane-wine-logs-XXXXXX)
wine_suite build-win >"$wine_logs/build-win.log" 2>&1 &
wine32=$!
CORVANE_XVFB_SERVERNUM=150 wine_suite build-win64 >"$wine_logs/build-win64.log" 2>&1 &
wine64=$!
wine_status=0
wait "$wine32" || wine_status=1
wait "$wine64" || wine_status=1
cat "$wine_logs/build-win.log" "$wine_logs/build-win64.log"
rm -rf "$wine_logs"
[ "$wine_status" -eq 0 ] || { echo "FAIL: the Wine runs of the DLLs failed (above)"; exit 1; }

section "the setup program under Wine: silent install, both registry views, a session through each DLL, uninstall"
bash tests/wine/run-wine-installer.sh build-win build-win64 build-installer/corvane-setup.exe

section "sanitizer build (address, undefined)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$tests_at_once"

section "fuzz targets (libFuzzer, address, undefined): a few seconds each on the seed corpora"
bash scripts/fuzz.sh 5

section "contexts on two threads under ThreadSanitizer (only the threads test is built)"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_SANITIZE_THREAD=ON >/dev/null
cmake --build build-tsan -j"$jobs" --target test_threads
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/test_threads

section "all tests passed"
