#!/usr/bin/env bash
# Start-up without a file until the program is idle, beside FeatherPad, in a real X session (Xvfb
# with a window manager). Idle is measured as for opening pages (support/xidle.sh): the main
# window is shown and the process then uses under 20 ms of processor time in a whole second; the
# time runs from launch to the last busy sample before that quiet second, so work a program does
# after showing its window (ours: the deferred start-up stages) counts.
# Each round times four starts in a rotating order: ours and FeatherPad's, each with a new home
# (a first start at the defaults: settings written, ours shows its tips) and with a warm one
# (settings left by an earlier start closed as a user closes it). A start counts only when its
# main window is still there, with its title, once the program is idle. Prints medians of the
# times and the medians of the per-round ratios ours / FeatherPad (the machine may be shared, so
# ratios are taken within a round).
# Usage: run_start_idle.sh [rounds]   (default 9; VLM_EDITOR names another build of the editor,
#        VLM_SHOT=prefix saves a screenshot of each side at idle)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-9}

# shellcheck source=xsessionbench.sh
. "$root/bench/xsessionbench.sh"
# shellcheck source=support/xidle.sh
. "$root/bench/support/xidle.sh"
[ "${VLM_BENCH_INSIDE:-}" = 1 ] || rerun_in_xsession "$rounds" featherpad:featherpad

ours=${VLM_EDITOR:-"$root/build-bench/bin/velmora-lite"}
peer=$(command -v featherpad)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The editor's own title, not the splash's ("Velmora Lite v12.0110").
ours_title='^Velmora Lite v12\.01([^0-9]|$)'
peer_title='FeatherPad|Untitled'

# A warm world: one start, left to go idle, then closed through the window manager (Alt+F4), so
# the program writes its settings as at a user's closing.
warm_world() { # world title program args...
  local world=$1 title=$2 wid; shift 2
  make_world "$world"
  start_in_world "$world" "$@"
  wid=$(wait_window "$title" 60) || { echo "$1: no window for the warm world" >&2; exit 1; }
  wait_idle "$started_pid" 60 > /dev/null
  dismiss_others "$started_pid" "$wid"
  xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4 > /dev/null 2>&1 || true
  for _ in $(seq 1 100); do kill -0 "$started_pid" 2> /dev/null || break; sleep 0.1; done
  stop_program "$started_pid" "$title"
}
warm_world "$work/ours-warm" "$ours_title" "$ours"
warm_world "$work/peer-warm" "$peer_title" "$peer" --standalone
[ -f "$work/ours-warm/config/velmora-lite/user.reg" ] || { echo "ours wrote no settings in its warm world" >&2; exit 1; }

# Prints "window-ms idle-ms cpu-ms" for one start in a world; fails the run when the start did not
# leave its main window up.
time_start() { # world title side program args...
  local world=$1 title=$2 side=$3 t0 c0 wid shown idle cpu; shift 3
  t0=$(now_ms)
  start_in_world "$world" "$@"
  c0=0
  if ! wid=$(wait_window "$title" 60); then
    stop_program "$started_pid" "$title"
    round_failed "$side (no main window within 60 s)"
  fi
  shown=$(($(now_ms) - t0))
  idle=$(wait_idle "$started_pid" 120)
  [ -n "${VLM_SHOT:-}" ] && import -window root "$VLM_SHOT-$side.png"
  cpu=$(($(cpu_ms "$started_pid") - c0))
  if [ "$idle" = -1 ] || ! xdotool search --onlyvisible --pid "$started_pid" --name "$title" > /dev/null 2>&1; then
    stop_program "$started_pid" "$title"
    round_failed "$side (the main window is gone or the program never went idle)"
  fi
  stop_program "$started_pid" "$title"
  echo "$shown $((idle - t0)) $cpu"
}

run_case() { # case
  local world
  case $1 in
    ours-new) world=$(mktemp -d -p "$work"); make_world "$world"
      time_start "$world" "$ours_title" ours-new "$ours"; rm -rf "$world" ;;
    peer-new) world=$(mktemp -d -p "$work"); make_world "$world"
      time_start "$world" "$peer_title" peer-new "$peer" --standalone; rm -rf "$world" ;;
    ours-warm) time_start "$work/ours-warm" "$ours_title" ours-warm "$ours" ;;
    peer-warm) time_start "$work/peer-warm" "$peer_title" peer-warm "$peer" --standalone ;;
  esac
}

cases=(ours-new peer-new ours-warm peer-warm)
declare -A shown idle cpu
declare -a r_new=() r_warm=() rs_new=() rs_warm=()
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }
for ((r = 0; r < rounds; r++)); do
  declare -A this=()
  for ((k = 0; k < 4; k++)); do
    c=${cases[$(((r + k) % 4))]}
    read -r w i p < <(run_case "$c")
    shown[$c]="${shown[$c]:-} $w"; idle[$c]="${idle[$c]:-} $i"; cpu[$c]="${cpu[$c]:-} $p"
    this[$c]="$w $i"
  done
  r_new+=("$(ratio "${this[ours-new]#* }" "${this[peer-new]#* }")")
  r_warm+=("$(ratio "${this[ours-warm]#* }" "${this[peer-warm]#* }")")
  rs_new+=("$(ratio "${this[ours-new]% *}" "${this[peer-new]% *}")")
  rs_warm+=("$(ratio "${this[ours-warm]% *}" "${this[peer-warm]% *}")")
  unset this
done

med() { # space-separated numbers
  # shellcheck disable=SC2086
  median $1
}
printf 'Start-up without a file until idle, under Xvfb + openbox, %s rounds, rotating order (load: %s)\n' \
  "$rounds" "$(cut -d' ' -f1-3 /proc/loadavg)"
for home in new warm; do
  printf '  %s home:\n' "$home"
  for side in ours peer; do
    name=velmora-lite; [ "$side" = peer ] && name=featherpad
    c="$side-$home"
    printf '    %-12s until idle %6s ms  window shown %6s ms  processor %6s ms   (until idle per round:%s)\n' \
      "$name" "$(med "${idle[$c]}")" "$(med "${shown[$c]}")" "$(med "${cpu[$c]}")" "${idle[$c]}"
  done
  if [ "$home" = new ]; then ri=("${r_new[@]}") rw=("${rs_new[@]}"); else ri=("${r_warm[@]}") rw=("${rs_warm[@]}"); fi
  printf '    ratio ours / featherpad: until idle %s (goal <= 1.3), window shown %s   (per round: %s)\n' \
    "$(median "${ri[@]}")" "$(median "${rw[@]}")" "${ri[*]}"
done
