#!/usr/bin/env bash
# The first jump to the end of a 50 MB page (gen_big_html.py), beside FeatherPad, in a real X
# session (Xvfb with a window manager), both windows 1200x800: each program starts in a fresh
# private world (a first start's defaults: word wrap and live spelling on) on the page; 10 s
# (VLM_JUMP_AFTER_MS) after its window is shown (what a first start shows besides it is closed
# with Escape), Ctrl+End is pressed, then Ctrl+Home. Per press: time from the key press to the first repaint of the text
# area (key_repaint.py: a damage rectangle at least 200 pixels high) and the processor time used
# meanwhile. Includes whatever the program still owes the page at that moment (styling, wrapping
# the lines reached); excludes the start itself. Rounds rotate which program goes first; prints
# medians and the medians of per-round ratios.
# Usage: run_ctrl_end.sh [rounds]   (default 3; VLM_EDITOR names another build of the editor;
#                                    VLM_PAGE_BYTES another page size, default 50000000;
#                                    VLM_JUMP_AFTER_MS the time from the window to Ctrl+End,
#                                    default 10000; VLM_SHOT a path prefix for screenshots right
#                                    after Ctrl+End's repaint and 3 s after it)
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
after=${VLM_JUMP_AFTER_MS:-10000}
python3 "$(big_page_tool)" "$bytes" > "$work/jump.html"

# One program's figures: "end-ms end-cpu home-ms home-cpu".
measure() { # program args...
  local world wid t0 pid left a b c d page
  world=$(mktemp -d -p "$work"); make_world "$world"
  page="$world/jump.html"; cp "$work/jump.html" "$page"
  start_in_world "$world" "$@" "$page"
  pid=$started_pid
  wid=$(wait_window 'jump\.html' 300) || { echo "$1: no window" >&2; return 1; }
  t0=$(now_ms)
  sleep "$(awk -v ms="$after" 'BEGIN { printf "%.3f", (ms < 2000 ? ms / 2 : 1000) / 1000 }')"
  dismiss_others "$pid" "$wid"
  xdotool windowsize --sync "$wid" 1200 800 > /dev/null 2>&1 || true
  xdotool windowactivate --sync "$wid" > /dev/null 2>&1 || true
  left=$((after - ($(now_ms) - t0)))
  [ "$left" -le 0 ] || sleep "$(awk -v ms="$left" 'BEGIN { printf "%.3f", ms / 1000 }')"
  read -r a b < <(/usr/bin/python3 "$root/bench/key_repaint.py" "$wid" "$pid" ctrl+End)
  if [ -n "${VLM_SHOT:-}" ]; then
    local side; side=$(basename "$1")
    import -window root "$VLM_SHOT-$side-jump.png"
    sleep 3
    import -window root "$VLM_SHOT-$side-3s.png"
  fi
  sleep 1
  read -r c d < <(/usr/bin/python3 "$root/bench/key_repaint.py" "$wid" "$pid" ctrl+Home)
  # What the keys do, after the timing: a marker typed after Ctrl+Home stands first in the saved
  # page, one typed after Ctrl+End last.
  xdotool type --delay 5 zzhomezz; xdotool key ctrl+End; xdotool type --delay 5 zzendzz
  save_page "$pid" "$wid" "$page" || round_failed "$1"
  [ "$(head -c 8 "$page")" = zzhomezz ] && tail -c 16 "$page" | grep -q -F zzendzz ||
    { echo "$1: Ctrl+Home or Ctrl+End did not go where they say" >&2; round_failed "$1"; }
  stop_program "$pid" 'jump\.html'
  rm -rf "$world"
  echo "$a $b $c $d"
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
show() { # label index unit
  local r o=() p=() q=()
  for ((r = 0; r < rounds; r++)); do
    o+=("$(field "${O[r]}" "$2")"); p+=("$(field "${P[r]}" "$2")")
    q+=("$(awk -v a="${o[r]}" -v b="${p[r]}" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')")
  done
  printf '  %-30s velmora-lite %8s%s  featherpad %8s%s  ratio %6s   (ours per round: %s)\n' "$1" \
    "$(median "${o[@]}")" "$3" "$(median "${p[@]}")" "$3" "$(median "${q[@]}")" "${o[*]}"
}
echo "Jumps in a $((bytes / 1000000)) MB page $(awk -v ms="$after" 'BEGIN { print ms / 1000 }') s after its window was shown, windows 1200x800, Xvfb + openbox ($rounds rounds):"
show "Ctrl+End, key to repaint" 1 " ms"
show "  processor time" 2 " ms"
show "Ctrl+Home, key to repaint" 3 " ms"
show "  processor time" 4 " ms"
