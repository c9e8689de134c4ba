#!/usr/bin/env bash
# The text-file load beside iconv converting the same file to UTF-8: 50 MB of UTF-8, windows-1252
# and UTF-16LE markup. Each run is a fresh process (ours: bench/textfile_load FILE, nothing written;
# iconv's output goes to /dev/null), the two sides taking turns, under /usr/bin/time -v for the peak
# memory. Prints the median wall time of each side, the ratio ours / iconv (goal at most 1.3) and
# our peak resident memory against the file's size (goal at most 2.5).
# Usage: run_textfile_load.sh [build folder] [rounds]   (defaults: build-rel, 9)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-rel}
rounds=${2:-9}
load="$build/bin/textfile_load"
[ -x "$load" ] || { echo "build textfile_load first (-DVLM_BUILD_BENCH=ON, Release)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$load" --make "$work"

# Wall microseconds of one run (printed); its peak resident kB and CPU seconds (user + system)
# go to $work/peak and $work/cpu.
timed() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -v -o "$work/time.txt" "$@" > /dev/null
  end=$(date +%s%N)
  awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt" > "$work/peak"
  awk -F': ' '/User time|System time/ {t += $2} END {print t}' "$work/time.txt" > "$work/cpu"
  echo $(((end - start) / 1000))
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

printf '%-18s %9s %9s %6s %9s %9s %6s %9s %9s\n' file "ours ms" "iconv ms" ratio "ours cpu" "iconv cpu" ratio \
  "peak MB" peak/file
for pair in utf-8.html:UTF-8 windows-1252.html:WINDOWS-1252 utf-16le.html:UTF-16; do
  file="$work/${pair%%:*}"
  charset=${pair#*:}
  "$load" --check "$file" > "$work/check.txt" || { cat "$work/check.txt"; exit 1; }
  : > "$work/ours"; : > "$work/theirs"; : > "$work/peaks"; : > "$work/ourcpu"; : > "$work/theircpu"
  for ((r = 0; r < rounds; r++)); do
    timed "$load" "$file" >> "$work/ours"
    cat "$work/peak" >> "$work/peaks"
    cat "$work/cpu" >> "$work/ourcpu"
    timed iconv -f "$charset" -t UTF-8 "$file" >> "$work/theirs"
    cat "$work/cpu" >> "$work/theircpu"
  done
  size=$(stat -c %s "$file")
  awk -v f="${pair%%:*}" -v a="$(median < "$work/ours")" -v b="$(median < "$work/theirs")" \
      -v ac="$(median < "$work/ourcpu")" -v bc="$(median < "$work/theircpu")" -v p="$(median < "$work/peaks")" \
      -v s="$size" 'BEGIN {
    printf "%-18s %9.1f %9.1f %6.2f %9.1f %9.1f %6.2f %9.1f %9.2f\n", f, a / 1000, b / 1000, a / b,
           ac * 1000, bc * 1000, (bc > 0 ? ac / bc : 0), p / 1024, p * 1024 / s }'
done
echo "medians of $rounds rounds; goals: wall ratio at most 1.3, peak/file at most 2.5"
