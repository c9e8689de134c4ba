#!/usr/bin/env bash
# Opening a large page until the window is idle, with word wrap on as a first start leaves it,
# beside FeatherPad, in a real X session (Xvfb with a window manager). Pages of 5 MB and 50 MB
# (gen_big_html.py). Each program starts on the page in a fresh private world (a first start);
# the time runs from launch until the page's window is shown and the process is quiet (see
# support/xidle.sh). Also ours with a used world, word wrap on and word wrap off (the interface
# option word's bit 0x2 cleared in the stored settings), for the wrap-on / wrap-off ratio.
# Rounds rotate the order of the starts; prints medians and the medians of per-round ratios.
# Usage: run_open_wrap.sh [rounds]   (default 3; VLM_EDITOR names another build of the editor)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}

# shellcheck source=xsessionbench.sh
. "$root/bench/xsessionbench.sh"
# shellcheck source=support/xidle.sh
. "$root/bench/support/xidle.sh"
[ "${VLM_BENCH_INSIDE:-}" = 1 ] || rerun_in_xsession "$rounds" featherpad:featherpad

ours=${VLM_EDITOR:-"$root/build-bench/bin/velmora-lite"}
peer=$(command -v featherpad)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool=$(big_page_tool)
python3 "$tool" 5000000 > "$work/page5m.html"
python3 "$tool" 50000000 > "$work/page50m.html"

# A used world of ours: one start that is closed through the window manager writes the settings.
# Its copy with word wrap off differs only in that bit.
make_world "$work/used-on"
start_in_world "$work/used-on" "$ours"
wid=$(wait_window '^Velmora Lite' 60) || { echo "ours: no window" >&2; exit 1; }
wait_idle "$started_pid" 60 > /dev/null
dismiss_others "$started_pid" "$wid"
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4 > /dev/null 2>&1 || true
for _ in $(seq 1 100); do kill -0 "$started_pid" 2> /dev/null || break; sleep 0.1; done
stop_program "$started_pid" '^Velmora Lite'
hive="$work/used-on/config/velmora-lite/user.reg"
[ -f "$hive" ] || { echo "ours wrote no settings ($hive)" >&2; exit 1; }
cp -a "$work/used-on" "$work/used-off"
python3 - "$work/used-off/config/velmora-lite/user.reg" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
section = re.search(r'(?ms)^\[[^\]\n]*\\Editor\\Interface\]\n.*?(?=^\[|\Z)', text)
value = re.search(r'(?m)^Flags40=dword:(\d+)$', section.group(0)) if section else None
if not value:
    sys.exit("no interface option word in " + path)
old = int(value.group(1))
if not old & 0x2:
    sys.exit("word wrap is already off in a used world")
start, end = section.start() + value.start(1), section.start() + value.end(1)
open(path, "w", encoding="utf-8").write(text[:start] + str(old & ~0x2) + text[end:])
PY

# Prints "window-ms idle-ms" for one start in a world (a copy of the template world given, or new).
time_open() { # template-or-"" page program args...
  local template=$1 page=$2; shift 2
  local world t0 wid shown idle pattern
  world=$(mktemp -d -p "$work")
  if [ -n "$template" ]; then cp -a "$template/." "$world/"; else make_world "$world"; fi
  pattern="$(basename "$page" | sed 's/\./\\./g')"
  t0=$(now_ms)
  start_in_world "$world" "$@" "$page"
  if wid=$(wait_window "$pattern" 300); then
    shown=$(($(now_ms) - t0))
    idle=$(wait_idle "$started_pid" 600)
    [ "$idle" = -1 ] || idle=$((idle - t0))
  else
    shown=-1 idle=-1
  fi
  stop_program "$started_pid" "$pattern"
  rm -rf "$world"
  echo "$shown $idle"
}

printf 'Opening a page until the window is idle, under Xvfb + openbox (%s rounds):\n' "$rounds"
for page in page5m page50m; do
  declare -a first=() peer_t=() on=() off=() r_peer=() r_wrap=() first_w=() peer_w=()
  for ((r = 0; r < rounds; r++)); do
    cases=(first peer on off)
    for ((k = 0; k < 4; k++)); do
      c=${cases[$(((k + r) % 4))]}
      case $c in
        first) read -r w v < <(time_open "" "$work/$page.html" "$ours"); first+=("$v"); first_w+=("$w") ;;
        peer) read -r w v < <(time_open "" "$work/$page.html" "$peer" --standalone); peer_t+=("$v"); peer_w+=("$w") ;;
        on) read -r _ v < <(time_open "$work/used-on" "$work/$page.html" "$ours"); on+=("$v") ;;
        off) read -r _ v < <(time_open "$work/used-off" "$work/$page.html" "$ours"); off+=("$v") ;;
      esac
    done
    r_peer+=("$(awk -v a="${first[r]}" -v b="${peer_t[r]}" 'BEGIN { printf "%.3f", a / b }')")
    r_wrap+=("$(awk -v a="${on[r]}" -v b="${off[r]}" 'BEGIN { printf "%.3f", a / b }')")
  done
  printf '  %s (%d KiB):\n' "$page" $(($(stat -c %s "$work/$page.html") / 1024))
  printf '    velmora-lite, first start  %8s ms   (rounds: %s)\n' "$(median "${first[@]}")" "${first[*]}"
  printf '    featherpad, first start    %8s ms   (rounds: %s)\n' "$(median "${peer_t[@]}")" "${peer_t[*]}"
  printf '    velmora-lite, wrap on      %8s ms   (rounds: %s)\n' "$(median "${on[@]}")" "${on[*]}"
  printf '    velmora-lite, wrap off     %8s ms   (rounds: %s)\n' "$(median "${off[@]}")" "${off[*]}"
  printf '    ratio ours / featherpad %s (goal <= 1.2), ours wrap on / wrap off %s (goal <= 1.3)\n' \
    "$(median "${r_peer[@]}")" "$(median "${r_wrap[@]}")"
  # Until idle includes work a program does after showing the page while nothing else happens
  # (ours styles the rest of the page in the background); the window's time to be shown with the
  # page's name does not.
  printf '    window shown, first start: velmora-lite %s ms, featherpad %s ms   (rounds: %s | %s)\n' \
    "$(median "${first_w[@]}")" "$(median "${peer_w[@]}")" "${first_w[*]}" "${peer_w[*]}"
  unset first peer_t on off r_peer r_wrap first_w peer_w
done
