#!/usr/bin/env bash
# F6 (validate) on a 5 MB page (gen_big_html.py) in the window, with word wrap on as a first start
# leaves it, in a real X session (Xvfb with a window manager): from the key until the results are
# shown and the window is idle again (support/xidle.sh), beside `tidy -e -q` on the same page
# (a fresh process each time, its report read and thrown away). Rounds alternate the two; prints
# medians and the median of per-round ratios.
# Usage: run_f6_wrap.sh [rounds]   (default 3; VLM_EDITOR names another build of the editor)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}

# shellcheck source=xsessionbench.sh
. "$root/bench/xsessionbench.sh"
# shellcheck source=support/xidle.sh
. "$root/bench/support/xidle.sh"
[ "${VLM_BENCH_INSIDE:-}" = 1 ] || rerun_in_xsession "$rounds" tidy:tidy

ours=${VLM_EDITOR:-"$root/build-bench/bin/velmora-lite"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$(big_page_tool)" 5000000 > "$work/check5m.html"

# Milliseconds from F6 until the window is idle, in a fresh first start opened on the page.
time_f6() {
  local world pid wid t0 idle
  world=$(mktemp -d -p "$work"); make_world "$world"
  start_in_world "$world" "$ours" "$work/check5m.html"
  pid=$started_pid
  wid=$(wait_window 'check5m\.html' 300) || { echo "ours: no window" >&2; return 1; }
  wait_idle "$pid" 600 > /dev/null
  dismiss_others "$pid" "$wid"
  xdotool windowactivate --sync "$wid" > /dev/null 2>&1 || true
  wait_idle "$pid" 60 > /dev/null
  t0=$(now_ms)
  xdotool key --window "$wid" F6
  idle=$(wait_idle "$pid" 600)
  # What the key does, after the timing: with logging switched on (Alt+F5), F6 again must write
  # the page's validation to the log.
  xdotool key --window "$wid" alt+F5; sleep 0.5
  xdotool key --window "$wid" F6
  wait_idle "$pid" 600 > /dev/null
  grep -q -F check5m.html "$world/data/velmora-lite/validation.log" 2> /dev/null ||
    { echo "ours: F6 did not validate the page" >&2; stop_program "$pid" 'check5m\.html'; round_failed ours; }
  stop_program "$pid" 'check5m\.html'
  echo $((idle - t0))
}

# Milliseconds of a fresh `tidy -e -q` on the page, in a fresh world of its own too (no user
# configuration file or HTML_TIDY setting reaches it).
time_tidy() {
  local world t0
  world=$(mktemp -d -p "$work"); make_world "$world"
  t0=$(now_ms)
  HOME="$world/home" XDG_CONFIG_HOME="$world/config" env -u HTML_TIDY tidy -e -q "$work/check5m.html" > /dev/null 2>&1 || true
  echo $(($(now_ms) - t0))
}

declare -a O=() T=() R=()
for ((r = 0; r < rounds; r++)); do
  if ((r % 2 == 0)); then O+=("$(time_f6)"); T+=("$(time_tidy)"); else T+=("$(time_tidy)"); O+=("$(time_f6)"); fi
  R+=("$(awk -v a="${O[r]}" -v b="${T[r]}" 'BEGIN { printf "%.3f", a / b }')")
done
echo "F6 on a $(($(stat -c %s "$work/check5m.html") / 1024)) KiB page until the window is idle, under Xvfb + openbox ($rounds rounds):"
printf '  velmora-lite %8s ms   (rounds: %s)\n' "$(median "${O[@]}")" "${O[*]}"
printf '  tidy -e -q   %8s ms   (rounds: %s)\n' "$(median "${T[@]}")" "${T[*]}"
printf '  ratio ours / tidy %s (goal <= 1.5)\n' "$(median "${R[@]}")"
