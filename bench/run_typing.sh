#!/usr/bin/env bash
# Typing into a 5 MB page, beside FeatherPad, in a real X session (Xvfb with a window manager):
# per key, the time from the key press to the window's repaint, and the processor time the
# program spends per key. Both programs open the same page and get the same keys at the same
# pace; prints medians, the 90th percentile and the ratios ours / FeatherPad.
# Usage: run_typing.sh [keys]   (default 300; VLM_EDITOR names another build of the editor)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
keys=${1:-300}

# shellcheck source=xsessionbench.sh
. "$root/bench/xsessionbench.sh"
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
measure() { # name title-pattern program args...
  local name=$1 pattern=$2; shift 2
  local world="$work/$name" pid wid
  mkdir -p "$world"/{home,config,data,cache,run}; chmod 700 "$world/run"
  HOME="$world/home" XDG_CONFIG_HOME="$world/config" XDG_DATA_HOME="$world/data" \
    XDG_CACHE_HOME="$world/cache" XDG_RUNTIME_DIR="$world/run" QT_QPA_PLATFORM=xcb \
    "$@" > /dev/null 2>&1 &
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
  /usr/bin/python3 "$root/bench/typing_keys.py" "$wid" "$pid" "$keys"
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
}

read -r o_med o_p90 o_cpu o_miss < <(measure ours 'typing\.html' "$ours" "$page")
read -r p_med p_p90 p_cpu p_miss < <(measure peer 'typing\.html' "$peer" --standalone "$page")
echo "Typing $keys keys into a $(($(stat -c %s "$page") / 1024)) KiB page under Xvfb + openbox:"
printf '  %-13s key to repaint median %7s ms  p90 %7s ms   CPU per key %7s ms   keys without repaint %s\n' \
  velmora-lite "$o_med" "$o_p90" "$o_cpu" "$o_miss" featherpad "$p_med" "$p_p90" "$p_cpu" "$p_miss"
awk -v a="$o_med" -v b="$p_med" -v c="$o_cpu" -v d="$p_cpu" \
  'BEGIN { printf "  ratio ours / featherpad: key to repaint %.2f, CPU per key %.2f\n", a / b, c / d }'
