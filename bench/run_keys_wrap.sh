#!/usr/bin/env bash
# Keys into large pages with word wrap on (a first start's settings), beside FeatherPad, in a real
# X session (Xvfb with a window manager), both windows at the same size:
#  - 300 letters sent at once into a 5 MB page (gen_big_html.py): time until the window is idle
#    again (support/xidle.sh) and the processor time spent;
#  - Page Down x200 sent at once through the same page: the same figures;
#  - single keys into a 1 MB page on one line (the same generator, line breaks removed): per key,
#    key press to the window's repaint and processor time (typing_keys.py). Ours only: FeatherPad
#    refuses to edit a file with lines that long ("Uneditable file(s)!"), so its keys would
#    change nothing and its figures would time no edit.
# Rounds rotate which program goes first; prints medians and the medians of per-round ratios.
# Usage: run_keys_wrap.sh [rounds]   (default 3; VLM_EDITOR names another build of the editor)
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
tool=$(big_page_tool)
python3 "$tool" 5000000 > "$work/keys5m.html"
python3 "$tool" 1000000 | tr -d '\n' > "$work/line1m.html"

# Starts a program on a copy of a page in a fresh world and waits until its window is idle; sets
# the variables pid, wid and page (the copy). The window gets the same size for every program.
open_page() { # page program args...
  local world pattern
  world=$(mktemp -d -p "$work"); make_world "$world"
  pattern="$(basename "$1" | sed 's/\./\\./g')"
  page="$world/$(basename "$1")"; cp "$1" "$page"; shift
  start_in_world "$world" "$@" "$page"
  pid=$started_pid
  wid=$(wait_window "$pattern" 300) || { echo "$1: no window" >&2; return 1; }
  wait_idle "$pid" 600 > /dev/null
  dismiss_others "$pid" "$wid"
  xdotool windowsize --sync "$wid" 1200 800 > /dev/null 2>&1 || true
  xdotool windowactivate --sync "$wid" > /dev/null 2>&1 || true
  wait_idle "$pid" 60 > /dev/null
}

# Prints "ms-until-idle cpu-ms" for keys sent at once.
burst() { # keysym count
  local t0 c0 idle
  c0=$(cpu_ms "$pid"); t0=$(now_ms)
  /usr/bin/python3 "$root/bench/send_keys.py" "$1" "$2"
  idle=$(wait_idle "$pid" 600)
  echo "$((idle - t0)) $(($(cpu_ms "$pid") - c0))"
}

# One program's figures on the pages: "type-ms type-cpu pgdn-ms pgdn-cpu key-ms key-cpu".
measure() { # program args...
  local a b c d line
  open_page "$work/keys5m.html" "$@"
  xdotool key --window "$wid" ctrl+Home > /dev/null 2>&1; wait_idle "$pid" 30 > /dev/null
  read -r a b < <(burst letters 300)
  xdotool key --window "$wid" ctrl+Home > /dev/null 2>&1; wait_idle "$pid" 30 > /dev/null
  read -r c d < <(burst Next 200)
  # What the keys did: the letters stand at the start, and Page Down left the first lines.
  xdotool type --delay 5 zzpageszz
  save_page "$pid" "$wid" "$page" || round_failed "$1"
  [ "$(head -c 300 "$page")" = "$(typed_letters 300)" ] && [ "$(grep -n -m1 -F zzpageszz "$page" | cut -d: -f1)" -gt 1000 ] ||
    { echo "$1: the letters or the Page Downs did not arrive" >&2; round_failed "$1"; }
  stop_program "$pid" 'keys5m\.html'
  [ "$1" = "$ours" ] || { echo "$a $b $c $d - -"; return; }
  open_page "$work/line1m.html" "$@"
  line=$(/usr/bin/python3 "$root/bench/typing_keys.py" "$wid" "$pid" 30)
  save_page "$pid" "$wid" "$page" || round_failed "$1"
  grep -q -F "$(typed_letters 30)" "$page" || { echo "$1: the keys did not reach the one-line page" >&2; round_failed "$1"; }
  stop_program "$pid" 'line1m\.html'
  echo "$a $b $c $d $(awk '{ print $1, $3 }' <<< "$line")"
}

declare -a O P
for ((r = 0; r < rounds; r++)); do
  if ((r % 2 == 0)); then
    O[r]=$(measure "$ours"); P[r]=$(measure "$peer" --standalone)
  else
    P[r]=$(measure "$peer" --standalone); O[r]=$(measure "$ours")
  fi
done

column() { # array-name index
  local -n rows=$1
  local row
  for row in "${rows[@]}"; do echo "$row" | awk -v i="$2" '{ print $i }'; done
}
ratio() { # index
  local r
  for ((r = 0; r < rounds; r++)); do
    awk -v a="$(echo "${O[r]}" | awk -v i="$1" '{ print $i }')" -v b="$(echo "${P[r]}" | awk -v i="$1" '{ print $i }')" \
      'BEGIN { printf "%.3f\n", a / b }'
  done
}
show() { # label index unit goal
  # shellcheck disable=SC2046
  printf '  %-34s velmora-lite %9s  featherpad %9s  ratio %6s %s\n' "$1" \
    "$(median $(column O "$2"))$3" "$(median $(column P "$2"))$3" "$(median $(ratio "$2"))" "$4"
}
echo "Keys into large pages, word wrap on, windows 1200x800, under Xvfb + openbox ($rounds rounds):"
show "300 letters at once, until idle" 1 " ms" "(goal <= 1.5)"
show "  processor time" 2 " ms" ""
show "Page Down x200 at once, until idle" 3 " ms" "(goal <= 1.5)"
show "  processor time" 4 " ms" ""
# shellcheck disable=SC2046
printf '  %-34s velmora-lite %9s  (FeatherPad does not edit such a page)\n' \
  "1 MB one-line page, key to repaint" "$(median $(column O 5)) ms" \
  "  processor time per key" "$(median $(column O 6)) ms"
