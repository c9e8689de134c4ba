#!/usr/bin/env bash
# scripts/retried-tests.sh names exactly the tests that failed a try and passed the next, from a
# CTest log of a parallel run with --repeat until-pass:2 (the tries of one test interleaved with
# others' lines, a parameterised test's name with slashes, a test that failed both tries).
set -euo pipefail
script=${1:?usage: retriedtests_check.sh RETRIED-TESTS-SCRIPT}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cat >"$log" <<'LOG'
    Start 1: Fetch.Steady
    Start 2: Table/FetchBroken.FailsWithTheRealReason/ShortBody
1/4 Test #1: Fetch.Steady .....................................   Passed    0.20 sec
    Start 3: Always.Broken
1/4 Test #2: Table/FetchBroken.FailsWithTheRealReason/ShortBody ***Failed    1.20 sec
[  FAILED  ] Table/FetchBroken.FailsWithTheRealReason/ShortBody
    Start 2: Table/FetchBroken.FailsWithTheRealReason/ShortBody
3/4 Test #3: Always.Broken ....................................***Failed    0.10 sec
    Start 3: Always.Broken
    Test #2: Table/FetchBroken.FailsWithTheRealReason/ShortBody ...   Passed    0.30 sec
    Test #3: Always.Broken ....................................***Failed    0.10 sec
    Start 4: Slow.Timeout
4/4 Test #4: Slow.Timeout .....................................***Timeout 1500.00 sec
    Start 4: Slow.Timeout
    Test #4: Slow.Timeout .....................................   Passed    2.00 sec
LOG
got=$("$script" "$log")
want="These tests failed their first try and passed the second (flaky: mend them):
  Slow.Timeout
  Table/FetchBroken.FailsWithTheRealReason/ShortBody"
if [ "$got" != "$want" ]; then
  printf 'expected:\n%s\ngot:\n%s\n' "$want" "$got"
  exit 1
fi
printf '1/1 Test #1: Fetch.Steady ....   Passed    0.20 sec\n' >"$log"
got=$("$script" "$log")
[ "$got" = "No test needed a second try." ] || { printf 'a clean run gave:\n%s\n' "$got"; exit 1; }
echo "ok"
