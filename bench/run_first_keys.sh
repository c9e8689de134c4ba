#!/usr/bin/env bash
# Keys typed right after a 50 MB page (gen_big_html.py) opens, beside FeatherPad, in a real X
# session (Xvfb with a window manager), both windows 1200x800, each program in a fresh private
# world (a first start's defaults) on a copy of the page:
#  - the first ten keys: once the program is idle after opening the page (what a first start
#    shows besides it is closed with Escape), ten letters one by one, each after the repaint of
#    the one before; per key the time from the press to the window's repaint (first_keys.py).
#    Figures: the slowest key, the median key, and which key was the slowest;
#  - a burst of 300 letters sent at once, in another fresh start, once the program is idle after
#    opening the page: the processor time until it is idle again, and that time.
# Each round saves the page and checks that the letters typed stand at its start. Rounds rotate
# which program goes first; prints medians and the medians of per-round ratios.
# Usage: run_first_keys.sh [rounds]   (default 3; VLM_EDITOR names another build of the editor;
#                                      VLM_PAGE_BYTES another page size, default 50000000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}

# shellcheck source=xsessionbench.sh
. "$root/bench/xsessionbench.sh"
# shellcheck source=support/xidle.sh
. "$root/bench/support/xidle.sh"
[ "${VLM_BENCH_INSIDE:-}" = 1 ] || rerun_in_xsession "$rounds" featherpad:featherpad python:Xlib:python3-xlib

ours=${VLM_EDITOR:-"$root/build-bench/bin/velmora-lite"}
peer=$(command -v featherpad)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bytes=${VLM_PAGE_BYTES:-50000000}
python3 "$(big_page_tool)" "$bytes" > "$work/keys.html"

# Starts a program on a fresh copy of the page; sets pid, wid and page.
open_page() { # program args...
  local world
  world=$(mktemp -d -p "$work"); make_world "$world"
  page="$world/keys.html"; cp "$work/keys.html" "$page"
  start_in_world "$world" "$@" "$page"
  pid=$started_pid
  wid=$(wait_window 'keys\.html' 300) || { echo "$1: no window" >&2; return 1; }
}

# The page saved holds the letters typed at its start.
check_typed() { # program count
  save_page "$pid" "$wid" "$page" || round_failed "$1"
  [ "$(head -c "$2" "$page")" = "$(typed_letters "$2")" ] ||
    { echo "$1: the $2 letters typed are not at the start of the saved page" >&2; round_failed "$1"; }
  stop_program "$pid" 'keys\.html'
  rm -rf "$(dirname "$page")"
}

# "slowest-ms median-ms slowest-key" for the first ten keys.
first_keys() { # program args...
  local figures
  open_page "$@"
  wait_idle "$pid" 600 > /dev/null
  dismiss_others "$pid" "$wid"
  xdotool windowsize --sync "$wid" 1200 800 > /dev/null 2>&1 || true
  xdotool windowactivate --sync "$wid" > /dev/null 2>&1 || true
  wait_idle "$pid" 60 > /dev/null
  figures=$(/usr/bin/python3 "$root/bench/first_keys.py" "$wid" "$pid" 10)
  check_typed "$1" 10
  awk '{ print $1, $2, $3 }' <<< "$figures"
}

# "cpu-ms ms-until-idle" for 300 letters at once.
burst() { # program args...
  local t0 c0 idle cpu
  open_page "$@"
  wait_idle "$pid" 600 > /dev/null
  dismiss_others "$pid" "$wid"
  xdotool windowsize --sync "$wid" 1200 800 > /dev/null 2>&1 || true
  xdotool windowactivate --sync "$wid" > /dev/null 2>&1 || true
  wait_idle "$pid" 60 > /dev/null
  c0=$(cpu_ms "$pid"); t0=$(now_ms)
  /usr/bin/python3 "$root/bench/send_keys.py" letters 300
  idle=$(wait_idle "$pid" 600)
  cpu=$(($(cpu_ms "$pid") - c0))
  check_typed "$1" 300
  echo "$cpu $((idle - t0))"
}

measure() { # program args...
  echo "$(first_keys "$@") $(burst "$@")"
}

declare -a O P
for ((r = 0; r < rounds; r++)); do
  if ((r % 2 == 0)); then
    O[r]=$(measure "$ours"); P[r]=$(measure "$peer" --standalone)
  else
    P[r]=$(measure "$peer" --standalone); O[r]=$(measure "$ours")
  fi
done

field() { echo "$1" | awk -v i="$2" '{ print $i }'; }
show() { # label index unit goal
  local r o=() p=() q=()
  for ((r = 0; r < rounds; r++)); do
    o+=("$(field "${O[r]}" "$2")"); p+=("$(field "${P[r]}" "$2")")
    q+=("$(awk -v a="${o[r]}" -v b="${p[r]}" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')")
  done
  printf '  %-34s velmora-lite %8s%s  featherpad %8s%s  ratio %6s %s\n' "$1" \
    "$(median "${o[@]}")" "$3" "$(median "${p[@]}")" "$3" "$(median "${q[@]}")" "$4"
  printf '  %-34s (per round: ours %s; featherpad %s)\n' "" "${o[*]}" "${p[*]}"
}
echo "Keys right after a $((bytes / 1000000)) MB page opened, windows 1200x800, Xvfb + openbox ($rounds rounds):"
show "first 10 keys: slowest, to repaint" 1 " ms" "(goal <= 8)"
show "  median key" 2 " ms" ""
printf '  %-34s (per round: ours %s; featherpad %s)\n' "  which key was the slowest" \
  "$(for ((r = 0; r < rounds; r++)); do field "${O[r]}" 3; done | tr '\n' ' ')" \
  "$(for ((r = 0; r < rounds; r++)); do field "${P[r]}" 3; done | tr '\n' ' ')"
show "300 letters at once: processor" 4 " ms" "(goal <= 2)"
show "  until idle" 5 " ms" ""
