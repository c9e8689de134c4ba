#!/usr/bin/env bash
# F6 (validate) in the window, with word wrap on as a first start leaves it, in a real X session
# (Xvfb with a window manager), on a 5 MB page (gen_big_html.py) and on the minified pages of
# `engine_jobs --minified` (1 MB and 4 MB on one line): from the key until the results are shown
# and the program (its HTML worker included) is idle again (support/xidle.sh), beside `tidy -e -q`
# on the same page (a fresh process each time, its report read and thrown away). Rounds alternate
# the two; prints medians and the median of per-round ratios for each page.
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
python3 "$root/bench/support/minified_page.py" $((1 << 20)) > "$work/minified1m.html"
python3 "$root/bench/support/minified_page.py" $((4 << 20)) > "$work/minified4m.html"

# Milliseconds from F6 until the window is idle, in a fresh first start opened on the page.
time_f6() { # page name (without .html)
  local page=$1 world pid wid t0 idle
  world=$(mktemp -d -p "$work"); make_world "$world"
  start_in_world "$world" "$ours" "$work/$page.html"
  pid=$started_pid
  wid=$(wait_window "$page\\.html" 300) || { echo "ours: no window" >&2; return 1; }
  wait_idle "$pid" 600 > /dev/null
  dismiss_others "$pid" "$wid"
  # Keys typed as a user types them (XTEST) reach the focused editor; keys sent to the window's
  # id are not taken everywhere.
  xdotool windowactivate --sync "$wid" > /dev/null 2>&1 || true
  xdotool windowfocus --sync "$wid" > /dev/null 2>&1 || true
  wait_idle "$pid" 60 > /dev/null
  t0=$(now_ms)
  xdotool key F6
  idle=$(wait_idle "$pid" 600)
  # What the key does, after the timing: with logging switched on (Alt+F5), F6 again must write
  # the page's validation to the log.
  xdotool key alt+F5; sleep 0.5
  xdotool key F6
  wait_idle "$pid" 600 > /dev/null
  grep -q -F "$page.html" "$world/data/velmora-lite/validation.log" 2> /dev/null ||
    { echo "ours: F6 did not validate the page" >&2; stop_program "$pid" "$page\\.html"; round_failed ours; }
  stop_program "$pid" "$page\\.html"
  echo $((idle - t0))
}

# Milliseconds of a fresh `tidy -e -q` on the page, in a fresh world of its own too (no user
# configuration file or HTML_TIDY setting reaches it).
time_tidy() { # page name
  local page=$1 world t0
  world=$(mktemp -d -p "$work"); make_world "$world"
  t0=$(now_ms)
  HOME="$world/home" XDG_CONFIG_HOME="$world/config" env -u HTML_TIDY tidy -e -q "$work/$page.html" > /dev/null 2>&1 || true
  echo $(($(now_ms) - t0))
}

for page in check5m minified1m minified4m; do
  declare -a O=() T=() R=()
  for ((r = 0; r < rounds; r++)); do
    if ((r % 2 == 0)); then O+=("$(time_f6 $page)"); T+=("$(time_tidy $page)"); else T+=("$(time_tidy $page)"); O+=("$(time_f6 $page)"); fi
    R+=("$(awk -v a="${O[r]}" -v b="${T[r]}" 'BEGIN { printf "%.3f", a / b }')")
  done
  echo "F6 on $page.html ($(($(stat -c %s "$work/$page.html") / 1024)) KiB) until the program is idle, under Xvfb + openbox ($rounds rounds):"
  printf '  velmora-lite %8s ms   (rounds: %s)\n' "$(median "${O[@]}")" "${O[*]}"
  printf '  tidy -e -q   %8s ms   (rounds: %s)\n' "$(median "${T[@]}")" "${T[*]}"
  printf '  ratio ours / tidy %s (goal <= %s)\n' "$(median "${R[@]}")" "$([ $page = check5m ] && echo 1.5 || echo 2)"
done
