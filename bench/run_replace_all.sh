#!/usr/bin/env bash
# Replace All of a plain common word in the edit layer beside a find-and-append loop over the same
# text, each side a fresh process, in turn for several rounds; prints both medians and their ratio.
# Usage: bench/run_replace_all.sh BUILD_DIR [megabytes] [rounds]
set -euo pipefail
bin="${1:?build dir}/bin/replace_all"
mb="${2:-50}"
rounds="${3:-5}"
export QT_QPA_PLATFORM=offscreen
edit=() loop=()
for ((i = 0; i < rounds; i++)); do
  edit+=("$("$bin" edit "$mb" | awk '{print $4}')")
  loop+=("$("$bin" loop "$mb" | awk '{print $4}')")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
me=$(median "${edit[@]}")
ml=$(median "${loop[@]}")
echo "Replace All, ${mb} MB, plain word: edit layer ${me} ms, find-and-append loop ${ml} ms," \
     "ratio $(awk -v a="$me" -v b="$ml" 'BEGIN {printf "%.2f", a / b}') (goal <= 1.5)"
echo "  edit rounds: ${edit[*]}"
echo "  loop rounds: ${loop[*]}"
