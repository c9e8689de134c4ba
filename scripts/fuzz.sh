#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (plus AddressSanitizer and UBSan) and runs each
# for the given number of seconds (default 60), starting from its seed corpus. New inputs that
# libFuzzer finds go to build-fuzz/corpus/<target>; crashes to build-fuzz/crashes/.
#   scripts/fuzz.sh [seconds] [target ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
"$root/scripts/deps.sh"
command -v clang++ >/dev/null || { echo "fuzz.sh needs clang (apt-get install clang)"; exit 1; }
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$root"/tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" _fuzz.cpp)"); done
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVLM_SANITIZE=ON -DVLM_FUZZ=ON -DVLM_BUILD_TESTS=ON >/dev/null
cmake --build "$root/build-fuzz" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"
cd "$root/build-fuzz"
mkdir -p crashes
status=0
for t in "${targets[@]}"; do
  mkdir -p "corpus/$t"
  echo "== $t: ${seconds}s"
  # The script parser's garbage collector frees between runs, not within one: libFuzzer's per-input
  # leak check would blame it. Leaks at exit are still reported.
  leaks=1
  [ "$t" = enginejob ] && leaks=0
  # The HTML worker's side meets libtidy's own crashes, which the worker process is there to
  # contain (the pages in corpus/htmlworker-stops): libFuzzer runs it in child processes and goes
  # on after each crash, keeping it under crashes/ to be sorted; a slow page is kept too.
  options=() seeds=()
  if [ "$t" = htmlworker ]; then
    options=(-fork=2 -ignore_crashes=1 -timeout=60)
    seeds=("$root/tests/fuzz/corpus/htmlworker-stops")
  fi
  # The first folder gets what libFuzzer finds.
  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 "bin/fuzz_$t" -detect_leaks=$leaks -max_total_time="$seconds" \
    -artifact_prefix="crashes/$t-" -max_len=65536 "${options[@]}" "corpus/$t" "$root/tests/fuzz/corpus/$t" \
    "${seeds[@]}" || status=1
done
exit $status
