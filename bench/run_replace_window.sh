#!/usr/bin/env bash
# Replace All of a common word ("dolor", about 48,000 matches in a 5 MB page from gen_big_html.py)
# in the window, with word wrap on as a first start leaves it, beside FeatherPad, in a real X
# session (Xvfb with a window manager), both windows 1200x800: the replace dialog (ours) or bar (FeatherPad) is filled
# first; the time runs from the Replace All key until the window is idle again (support/xidle.sh),
# with the processor time spent. Rounds alternate which program goes first; prints medians and
# the medians of per-round ratios.
# Usage: run_replace_window.sh [rounds] [bytes]   (VLM_EDITOR names another build of the editor)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
bytes=${2:-5000000}

# shellcheck source=xsessionbench.sh
. "$root/bench/xsessionbench.sh"
# shellcheck source=support/xidle.sh
. "$root/bench/support/xidle.sh"
[ "${VLM_BENCH_INSIDE:-}" = 1 ] || { export VLM_REPLACE_BYTES=$bytes; rerun_in_xsession "$rounds" featherpad:featherpad; }
bytes=${VLM_REPLACE_BYTES:-$bytes}

ours=${VLM_EDITOR:-"$root/build-bench/bin/velmora-lite"}
peer=$(command -v featherpad)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$(big_page_tool)" "$bytes" > "$work/replace.html"
matches=$(count_in dolor "$work/replace.html")
pains=$(count_in pain "$work/replace.html")

# Prints "ms-until-idle cpu-ms" for one program: fresh world, page opened, idle, then the
# program's own replace keys.
# After each round the page is saved: every "dolor" must have become "pain", and nothing else.
# Ours first closes its box that counts the replacements.
check_round() { # side
  [ "$1" = peer ] || { xdotool key Return; sleep 0.3; }
  save_page "$pid" "$wid" "$page" || return 1
  [ "$(count_in dolor "$page")" = 0 ] && [ "$(count_in pain "$page")" = $((pains + matches)) ] || {
    echo "$1: after Replace All the page holds $(count_in dolor "$page") \"dolor\" and $(count_in pain "$page") \"pain\"" >&2
    return 1
  }
}

measure() { # ours|peer
  local world pid wid t0 c0 page
  world=$(mktemp -d -p "$work"); make_world "$world"
  page="$world/replace.html"; cp "$work/replace.html" "$page"
  if [ "$1" = ours ]; then start_in_world "$world" "$ours" "$page"
  else start_in_world "$world" "$peer" --standalone "$page"; fi
  pid=$started_pid
  wid=$(wait_window 'replace\.html' 300) || { echo "$1: no window" >&2; return 1; }
  wait_idle "$pid" 600 > /dev/null
  dismiss_others "$pid" "$wid"
  xdotool windowsize --sync "$wid" 1200 800 > /dev/null 2>&1 || true
  xdotool windowactivate --sync "$wid" > /dev/null 2>&1 || true
  xdotool key --window "$wid" ctrl+Home > /dev/null 2>&1
  wait_idle "$pid" 30 > /dev/null
  if [ "$1" = ours ]; then
    # The Replace dialog: text to find, replacement ("Replace with", Alt+I), entire scope, then
    # Replace All (Alt+A).
    xdotool key ctrl+r; sleep 1
    xdotool key ctrl+a; xdotool type --delay 5 dolor
    xdotool key alt+i; sleep 0.2; xdotool key ctrl+a; xdotool type --delay 5 pain
    xdotool key alt+e; sleep 0.3
    wait_idle "$pid" 30 > /dev/null
    c0=$(cpu_ms "$pid"); t0=$(now_ms)
    xdotool key alt+a
  else
    # FeatherPad's replace bar: search, replacement, then Replace All (F10).
    xdotool key ctrl+r; sleep 1
    xdotool type --delay 5 dolor; xdotool key Tab; xdotool type --delay 5 pain
    sleep 0.3
    wait_idle "$pid" 30 > /dev/null
    c0=$(cpu_ms "$pid"); t0=$(now_ms)
    xdotool key F10
  fi
  end_round "$pid" 'replace\.html' "$1" "$t0" "$c0"
}

interleave_rounds "$rounds"
# shellcheck disable=SC2046
{
echo "Replace All of 'dolor' ($matches matches) in a $((bytes / 1000000)) MB page in the window, word wrap on, under Xvfb + openbox ($rounds rounds):"
printf '  until idle:     velmora-lite %7s ms  featherpad %7s ms  ratio %s (goal <= 1)\n' "$(median $(col "${O[@]}"))" "$(median $(col "${P[@]}"))" "$(median "${R[@]}")"
printf '  processor time: velmora-lite %7s ms  featherpad %7s ms  ratio %s\n' "$(median $(colc "${O[@]}"))" "$(median $(colc "${P[@]}"))" "$(median "${RC[@]}")"
printf '  rounds (ms cpu): ours %s | featherpad %s\n' "${O[*]}" "${P[*]}"
}
