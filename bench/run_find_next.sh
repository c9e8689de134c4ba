#!/usr/bin/env bash
# F3 (Find Next) across a large page in the window, beside FeatherPad, in a real X session (Xvfb
# with a window manager), both at a first start's defaults (word wrap on, live spelling on) and
# 1200x800. The page from gen_big_html.py gets one rare word near its start and once more near
# its end. Each program opens the page and goes idle; the caret goes to the start; the word is
# searched once (our Find dialog, FeatherPad's search bar), which finds the one near the start;
# then F3 is timed: from the key until the window is idle again (support/xidle.sh), with the
# processor time the process spent meanwhile (the search across the page, the jump and the
# repaint at the end, and whatever else the program does in that time, such as colouring the
# text it shows). Excluded: start-up, loading, the first search. Rounds alternate which program
# goes first; prints medians and the medians of per-round ratios.
# Usage: run_find_next.sh [rounds] [bytes]   (VLM_EDITOR names another build of the editor)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
bytes=${2:-50000000}

# shellcheck source=xsessionbench.sh
. "$root/bench/xsessionbench.sh"
# shellcheck source=support/xidle.sh
. "$root/bench/support/xidle.sh"
[ "${VLM_BENCH_INSIDE:-}" = 1 ] || { export VLM_FIND_BYTES=$bytes; rerun_in_xsession "$rounds" featherpad:featherpad; }
bytes=${VLM_FIND_BYTES:-$bytes}

ours=${VLM_EDITOR:-"$root/build-bench/bin/velmora-lite"}
peer=$(command -v featherpad)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
word=quokkafinch
python3 "$(big_page_tool)" "$bytes" | python3 -c '
import sys
word = sys.argv[1]
lines = sys.stdin.read().split("\n")
lines.insert(len(lines) - 20, "<p>The " + word + " at the end.</p>")
lines.insert(10, "<p>The " + word + " at the start.</p>")
sys.stdout.write("\n".join(lines))' "$word" > "$work/find.html"
[ "$(grep -c "$word" "$work/find.html")" = 2 ] || { echo "the page should hold the word twice" >&2; exit 1; }

# Prints "ms-until-idle cpu-ms" for one program's F3.
# After each round a marker is typed over the selected match and the page saved: F3 must have
# selected the word near the end. FeatherPad's search bar keeps the focus; Escape hands it back to
# the text with the match still selected.
check_round() { # side
  [ "$1" = ours ] || { xdotool key Escape; sleep 0.3; }
  xdotool type --delay 5 zzfoundzz
  save_page "$pid" "$wid" "$page" || return 1
  grep -q -F "The zzfoundzz at the end." "$page" && [ "$(count_in "$word" "$page")" = 1 ] || {
    echo "$1: F3 did not select the word near the end" >&2
    return 1
  }
}

measure() { # ours|peer
  local world pid wid t0 c0 page
  world=$(mktemp -d -p "$work"); make_world "$world"
  page="$world/find.html"; cp "$work/find.html" "$page"
  if [ "$1" = ours ]; then start_in_world "$world" "$ours" "$page"
  else start_in_world "$world" "$peer" --standalone "$page"; fi
  pid=$started_pid
  wid=$(wait_window 'find\.html' 300) || { echo "$1: no window" >&2; return 1; }
  wait_idle "$pid" 600 > /dev/null
  dismiss_others "$pid" "$wid"
  xdotool windowsize --sync "$wid" 1200 800 > /dev/null 2>&1 || true
  xdotool windowactivate --sync "$wid" > /dev/null 2>&1 || true
  xdotool key --window "$wid" ctrl+Home > /dev/null 2>&1
  wait_idle "$pid" 30 > /dev/null
  # The first search: our Find dialog (Enter is Find Next and closes it), FeatherPad's search bar
  # (Enter finds the next match; F3 does the same from the bar).
  xdotool key ctrl+f; sleep 1
  [ "$1" = ours ] && xdotool key ctrl+a
  xdotool type --delay 5 "$word"; sleep 0.3
  xdotool key Return
  wait_idle "$pid" 60 > /dev/null
  c0=$(cpu_ms "$pid"); t0=$(now_ms)
  xdotool key F3
  end_round "$pid" 'find\.html' "$1" "$t0" "$c0"
}

interleave_rounds "$rounds"
# shellcheck disable=SC2046
{
echo "F3 from the start to a word near the end of a $((bytes / 1000000)) MB page in the window, word wrap on, under Xvfb + openbox ($rounds rounds):"
printf '  processor time: velmora-lite %7s ms  featherpad %7s ms  ratio %s (goal <= 1.2)\n' "$(median $(colc "${O[@]}"))" "$(median $(colc "${P[@]}"))" "$(median "${RC[@]}")"
printf '  until idle:     velmora-lite %7s ms  featherpad %7s ms  ratio %s\n' "$(median $(col "${O[@]}"))" "$(median $(col "${P[@]}"))" "$(median "${R[@]}")"
printf '  rounds (ms cpu): ours %s | featherpad %s\n' "${O[*]}" "${P[*]}"
}
