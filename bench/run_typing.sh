#!/usr/bin/env bash
# Typing into a 5 MB page, beside FeatherPad, in a real X session (Xvfb with a window manager):
# per key, the time from the key press to the window's repaint, and the processor time the
# program spends per key. Both programs open the same page and get the same keys at the same
# pace; prints medians, the 90th percentile and the ratios ours / FeatherPad.
# Then, in a fresh start of each, the same number of keys at a fixed 20 ms spacing (a fast typist;
# no waiting for repaints): processor time per key from the first key to a second after the last
# (excludes the start and the page's load), and apart from it the processor time of the three
# seconds after that (work put off until the typing stopped, such as styling the rest of the page
# again).
# Usage: run_typing.sh [keys]   (default 300; VLM_EDITOR names another build of the editor)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
keys=${1:-300}

# shellcheck source=xsessionbench.sh
. "$root/bench/xsessionbench.sh"
# shellcheck source=support/xidle.sh
. "$root/bench/support/xidle.sh"
[ "${VLM_BENCH_INSIDE:-}" = 1 ] || rerun_in_xsession "$keys" featherpad:featherpad python:Xlib:python3-xlib

ours=${VLM_EDITOR:-"$root/build-bench/bin/velmora-lite"}  # VLM_EDITOR: another build to compare
peer=$(command -v featherpad)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The page: about 5 MB of ordinary markup.
page="$work/typing.html"
awk 'BEGIN {
  print "<!DOCTYPE html>\n<html>\n<head><title>Typing</title></head>\n<body>"
  for (i = 1; size < 5 * 1024 * 1024; i++) {
    line = sprintf("<p class=\"row\">Line %d of the typing benchmark page, <b>bold</b> and <a href=\"#r%d\">a link</a>.</p>", i, i)
    print line; size += length(line) + 1
  }
  print "</body>\n</html>" }' > "$page"

# Starts a program on the page in a private home, waits for its window, types, prints the figures.
# The program gets a copy of the page in its own world; afterwards the page is saved and must hold
# the typed letters.
measure() { # name title-pattern spacing-ms-or-"" program args...
  local name=$1 pattern=$2 spacing=$3; shift 3
  local world pid wid copy figures
  world=$(mktemp -d -p "$work"); make_world "$world"
  copy="$world/typing.html"; cp "$page" "$copy"
  HOME="$world/home" XDG_CONFIG_HOME="$world/config" XDG_DATA_HOME="$world/data" \
    XDG_CACHE_HOME="$world/cache" XDG_RUNTIME_DIR="$world/run" QT_QPA_PLATFORM=xcb \
    "$@" "$copy" > /dev/null 2>&1 &
  pid=$!
  wid=""
  for _ in $(seq 1 600); do
    wid=$(xdotool search --onlyvisible --name "$pattern" 2> /dev/null | head -1) && [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || { echo "$name: no window" >&2; kill "$pid"; return 1; }
  sleep 3  # the page is loaded and the start-up settles
  # A first start may show other windows (tips): answered with Escape, so the keys reach the page.
  for other in $(xdotool search --onlyvisible --pid "$pid" 2> /dev/null); do
    [ "$other" = "$wid" ] && continue
    xdotool windowactivate --sync "$other" key Escape > /dev/null 2>&1 || true
  done
  sleep 0.5
  xdotool windowactivate --sync "$wid" > /dev/null 2>&1 || true
  sleep 0.5
  figures=$(/usr/bin/python3 "$root/bench/typing_keys.py" "$wid" "$pid" "$keys" $spacing)
  save_page "$pid" "$wid" "$copy" && grep -q -F "$(typed_letters "$keys")" "$copy" ||
    { echo "$name: the typed letters are not in the saved page" >&2; kill "$pid"; round_failed "$name"; }
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  echo "$figures"
}

read -r o_med o_p90 o_cpu o_miss < <(measure ours 'typing\.html' "" "$ours")
read -r p_med p_p90 p_cpu p_miss < <(measure peer 'typing\.html' "" "$peer" --standalone)
read -r o_pcpu o_after < <(measure ours 'typing\.html' 20 "$ours")
read -r p_pcpu p_after < <(measure peer 'typing\.html' 20 "$peer" --standalone)
echo "Typing $keys keys into a $(($(stat -c %s "$page") / 1024)) KiB page under Xvfb + openbox:"
printf '  %-13s key to repaint median %7s ms  p90 %7s ms   CPU per key %7s ms   keys without repaint %s\n' \
  velmora-lite "$o_med" "$o_p90" "$o_cpu" "$o_miss" featherpad "$p_med" "$p_p90" "$p_cpu" "$p_miss"
awk -v a="$o_med" -v b="$p_med" -v c="$o_cpu" -v d="$p_cpu" \
  'BEGIN { printf "  ratio ours / featherpad: key to repaint %.2f, CPU per key %.2f\n", a / b, c / d }'
echo "The same keys at 20 ms spacing:"
printf '  %-13s CPU per key %7s ms   CPU in the 3 s after %6s ms\n' velmora-lite "$o_pcpu" "$o_after" featherpad "$p_pcpu" "$p_after"
awk -v a="$o_pcpu" -v b="$p_pcpu" 'BEGIN { printf "  ratio ours / featherpad: CPU per key %.2f\n", a / b }'
