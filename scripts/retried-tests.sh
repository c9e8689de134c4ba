#!/usr/bin/env bash
# Reads a CTest log of a run with --repeat until-pass:N and names every test that failed a try
# and then passed: the tests that only the repeat kept green.
set -euo pipefail
log=${1:?usage: retried-tests.sh CTEST-LOG}
retried=$(awk '
  /Test +#[0-9]+: / {
    line = $0
    sub(/^.*Test +#[0-9]+: /, "", line)
    # The name (ours hold no blank) and then dots up to a column, or none for a long name.
    cut = index(line, " ")
    if (cut == 0) next
    name = substr(line, 1, cut - 1)
    if (line ~ /\*\*\*/) failed[name] = 1
    else if (line ~ / Passed /) passed[name] = 1
  }
  END { for (name in failed) if (name in passed) print name }
' "$log" | sort)
if [ -z "$retried" ]; then
  echo "No test needed a second try."
else
  echo "These tests failed their first try and passed the second (flaky: mend them):"
  echo "$retried" | sed 's/^/  /'
fi
