#!/usr/bin/env bash
# Start-up time to the main window, beside FeatherPad, in a real X session (Xvfb with a window
# manager). A start is timed from launch until the program's own main window is viewable with its
# own title (for the editor "Velmora Lite v12.01", not the splash's "Velmora Lite v12.0110").
# Each round times four starts in a rotating order: ours and FeatherPad's, each with a new home
# folder (first start: settings written) and with a warm one (settings already there). Prints the
# medians and the ratios ours / FeatherPad.
# Usage: run_startup.sh [rounds]   (default 11)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-11}

# shellcheck source=xsessionbench.sh
. "$root/bench/xsessionbench.sh"
[ "${VLM_BENCH_INSIDE:-}" = 1 ] || rerun_in_xsession "$rounds" featherpad:featherpad

ours=${VLM_EDITOR:-"$root/build-bench/bin/velmora-lite"}  # VLM_EDITOR: another build to compare
peer=$(command -v featherpad)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A private per-user world in a folder: home, configuration, data, cache and run-time folders.
make_world() {
  mkdir -p "$1"/{home,config,data,cache,run}
  chmod 700 "$1/run"
}

# Milliseconds from launch until a viewable window whose title matches the pattern exists; the
# program is then ended. Prints -1 when no such window appeared within 30 s.
time_start() { # world pattern program args...
  local world=$1 pattern=$2; shift 2
  local start now pid result=-1
  start=$(date +%s%N)
  HOME="$world/home" XDG_CONFIG_HOME="$world/config" XDG_DATA_HOME="$world/data" \
    XDG_CACHE_HOME="$world/cache" XDG_RUNTIME_DIR="$world/run" QT_QPA_PLATFORM=xcb \
    "$@" > /dev/null 2>&1 &
  pid=$!
  while kill -0 "$pid" 2> /dev/null; do
    if xdotool search --onlyvisible --name "$pattern" > /dev/null 2>&1; then
      now=$(date +%s%N)
      result=$(((now - start) / 1000))
      break
    fi
    [ $((($(date +%s%N) - start) / 1000000)) -gt 30000 ] && break
    sleep 0.002
  done
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  # Nothing of this start may linger into the next one.
  while xdotool search --onlyvisible --name "$pattern" > /dev/null 2>&1; do sleep 0.05; done
  if [ "$result" = -1 ]; then echo -1; else awk -v us="$result" 'BEGIN { printf "%.1f\n", us / 1000 }'; fi
}

ours_title='^Velmora Lite v12\.01([^0-9]|$)'
peer_title='FeatherPad|Untitled'

run_case() { # case-name
  local world
  case $1 in
    ours-new) world=$(mktemp -d -p "$work"); make_world "$world"
      time_start "$world" "$ours_title" "$ours"; rm -rf "$world" ;;
    peer-new) world=$(mktemp -d -p "$work"); make_world "$world"
      time_start "$world" "$peer_title" "$peer" --standalone; rm -rf "$world" ;;
    ours-warm) time_start "$work/ours-warm" "$ours_title" "$ours" ;;
    peer-warm) time_start "$work/peer-warm" "$peer_title" "$peer" --standalone ;;
  esac
}

# The warm worlds: one untimed start each (the editor also once to a clean end, which writes its
# settings as a user's closing would).
make_world "$work/ours-warm"
make_world "$work/peer-warm"
HOME="$work/ours-warm/home" XDG_CONFIG_HOME="$work/ours-warm/config" XDG_DATA_HOME="$work/ours-warm/data" \
  XDG_CACHE_HOME="$work/ours-warm/cache" XDG_RUNTIME_DIR="$work/ours-warm/run" "$ours" -Quit > /dev/null 2>&1 || true
run_case ours-warm > /dev/null
run_case peer-warm > /dev/null

cases=(ours-new peer-new ours-warm peer-warm)
declare -A times
for ((r = 0; r < rounds; r++)); do
  for ((k = 0; k < 4; k++)); do
    c=${cases[$(((r + k) % 4))]}
    t=$(run_case "$c")
    [ "$t" = -1 ] && { echo "round $r: $c: no window within 30 s" >&2; continue; }
    times[$c]="${times[$c]:-} $t"
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "Start-up to the main window under Xvfb + openbox, $rounds rounds, rotating order (ms):"
for home in new warm; do
  o=$(echo "${times[ours-$home]:-}" | median)
  p=$(echo "${times[peer-$home]:-}" | median)
  ratio=$(awk -v o="$o" -v p="$p" 'BEGIN { if (p > 0) printf "%.2f", o / p; else print "n/a" }')
  printf '  %-5s home: velmora-lite median %8s   featherpad median %8s   ratio %s\n' "$home" "$o" "$p" "$ratio"
done
