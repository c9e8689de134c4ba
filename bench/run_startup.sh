#!/usr/bin/env bash
# Builds the benchmarks (release, no sanitizers) and times the editor's start-up offscreen and
# under Xvfb, with FeatherPad for comparison when it is installed. Usage: run_startup.sh [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" build-bench -DCMAKE_BUILD_TYPE=Release -DVLM_BUILD_TESTS=OFF -DVLM_BUILD_BENCH=ON
xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build-bench/bin/startup" "${1:-15}"
