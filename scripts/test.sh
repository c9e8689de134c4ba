#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test under CTest, the scenarios in a real X session (label x11) among them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" build-test -DCMAKE_BUILD_TYPE=Debug -DVLM_SANITIZE=ON -DVLM_BUILD_TESTS=ON
cd "$root/build-test"
# A test gets one more try, so only a test that fails twice fails the run; every test that needed
# the second try is named at the end, so a flaky test is seen and mended, not hidden.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
ctest --output-on-failure -j "$(nproc)" --repeat until-pass:2 2>&1 | tee "$log" || status=$?
"$root/scripts/retried-tests.sh" "$log"
exit "$status"
