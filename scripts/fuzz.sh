#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-fuzz) and runs each for SECONDS (default 5) on its seed corpus.
#   bash scripts/fuzz.sh [SECONDS [TARGET...]]     e.g. bash scripts/fuzz.sh 600 profile entries
# The seeds in tests/fuzz/corpus/TARGET stay as they are; what a run learns goes to
# build-fuzz/corpus/TARGET, and an input that breaks a property or crashes to build-fuzz/findings/,
# which fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-5}
shift || true
targets=("$@")
# Without names, every target that tests/fuzz/CMakeLists.txt builds runs: the list lives there only.
if [ ${#targets[@]} -eq 0 ]; then
  read -r -a targets < <(sed -n 's/^set(CORVANE_FUZZ_TARGETS \(.*\))$/\1/p' tests/fuzz/CMakeLists.txt)
  if [ ${#targets[@]} -eq 0 ]; then
    echo "fuzz.sh: no CORVANE_FUZZ_TARGETS list in tests/fuzz/CMakeLists.txt" >&2
    exit 1
  fi
fi

if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_FUZZ=ON \
  -DCORVANE_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzzers

mkdir -p build-fuzz/findings
for target in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  log=build-fuzz/fuzz-$target.log
  echo "== fuzz_$target for ${seconds} s"
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build-fuzz/tests/fuzz/fuzz_"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=4096 -print_final_stats=1 -artifact_prefix=build-fuzz/findings/"$target"- \
      "$corpus" tests/fuzz/corpus/"$target" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "fuzz_$target found an input that breaks it: build-fuzz/findings/$target-*" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "$log" | sed "s/^/  fuzz_$target /"
done
echo "== every fuzz target ran without a finding"
