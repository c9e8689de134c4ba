# Shared by the X-session benchmarks that time a program until its window is idle (sourced).
# A program runs in a private world (home, configuration, data, cache and run-time folders), so
# every start is a first start unless the world was used before, and no start reaches another
# running instance. "Idle" is the same test for every program: its window is shown and the
# process then uses under 20 ms of processor time in a whole second; the time quoted ends at the
# last sample before that quiet second.

# Milliseconds since the epoch.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Processor time (user + system) of a process and of its child processes (the validator's HTML
# worker, say: the program waits for it), live or ended, in milliseconds; empty when it is gone.
cpu_ms() {
  local stat children=""
  stat=$(cat "/proc/$1/stat" 2> /dev/null) || return 0
  local child
  for child in $(cat /proc/"$1"/task/*/children 2> /dev/null); do
    children+=$(cat "/proc/$child/stat" 2> /dev/null | sed 's/^.*) //')$'\n'
  done
  { sed 's/^.*) //' <<< "$stat" | awk '{ print $12 + $13 + $14 + $15 }'
    awk 'NF { print $12 + $13 }' <<< "$children"; } |
    awk -v hz="$(getconf CLK_TCK)" '{ t += $1 } END { printf "%d\n", t * 1000 / hz }'
}

make_world() { # folder
  mkdir -p "$1"/{home,config,data,cache,run}
  chmod 700 "$1/run"
}

# Starts a program in a world, in the background; its process id goes to the variable started_pid.
start_in_world() { # world program args...
  local world=$1; shift
  HOME="$world/home" XDG_CONFIG_HOME="$world/config" XDG_DATA_HOME="$world/data" \
    XDG_CACHE_HOME="$world/cache" XDG_RUNTIME_DIR="$world/run" QT_QPA_PLATFORM=xcb \
    "$@" > /dev/null 2>&1 &
  started_pid=$!
}

# Waits for a viewable window whose title matches; prints its id (nothing after the time-out).
wait_window() { # pattern seconds
  local deadline=$(($(now_ms) + $2 * 1000)) wid
  while [ "$(now_ms)" -lt "$deadline" ]; do
    wid=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1) && [ -n "$wid" ] && { echo "$wid"; return 0; }
    sleep 0.02
  done
  return 1
}

# Waits until the process is quiet (see above); prints the epoch milliseconds of its last busy
# sample. Gives up after the seconds given and prints -1.
wait_idle() { # pid seconds
  local pid=$1 deadline=$(($(now_ms) + $2 * 1000))
  local -a times=() cpus=()
  local t c i
  while [ "$(now_ms)" -lt "$deadline" ]; do
    t=$(now_ms); c=$(cpu_ms "$pid")
    [ -n "$c" ] || { echo -1; return; }
    times+=("$t"); cpus+=("$c")
    # The earliest sample at least a second old: quiet since then?
    for ((i = ${#times[@]} - 1; i >= 0; i--)); do
      if [ $((t - times[i])) -ge 1000 ]; then
        if [ $((c - cpus[i])) -lt 20 ]; then
          # The last sample at which processor time still grew.
          local j=$i
          while [ "$j" -gt 0 ] && [ "${cpus[j]}" = "${cpus[i]}" ]; do j=$((j - 1)); done
          [ "${cpus[j]}" = "${cpus[i]}" ] && echo "${times[j]}" || echo "${times[j + 1]}"
          return
        fi
        break
      fi
    done
    sleep 0.05
  done
  echo -1
}

# Ends a started program and waits until no window of that title is left.
stop_program() { # pid pattern
  kill "$1" 2> /dev/null || true
  sleep 0.2
  kill -9 "$1" 2> /dev/null || true
  wait "$1" 2> /dev/null || true
  while xdotool search --onlyvisible --name "$2" > /dev/null 2>&1; do sleep 0.05; done
}

# Closes any other window a first start shows (tips), so keys reach the main window.
dismiss_others() { # pid main-window-id
  local other
  for other in $(xdotool search --onlyvisible --pid "$1" 2> /dev/null); do
    [ "$other" = "$2" ] && continue
    xdotool windowactivate --sync "$other" key Escape > /dev/null 2>&1 || true
  done
}

# The median of the numbers given.
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The big-page generator shared by the benchmarks of large pages.
big_page_tool() {
  local candidate
  for candidate in "${VLM_BIG_HTML:-}" "$root/../shared/tools/gen_big_html.py" "$root/../../shared/tools/gen_big_html.py"; do
    [ -n "$candidate" ] && [ -f "$candidate" ] && { echo "$candidate"; return 0; }
  done
  echo "gen_big_html.py not found (set VLM_BIG_HTML)" >&2
  return 1
}

# Ends a timed round: waits until the program is idle (a screenshot named after the side when
# VLM_SHOT is set), then, when the calling script defines check_round, has it check that the
# round's action did what it says (called with the side; the caller's variables pid and wid are
# in view), stops the program and prints "ms-until-idle cpu-ms" counted from the start given.
end_round() { # pid title-pattern side start-ms start-cpu-ms
  local idle cpu
  idle=$(wait_idle "$1" 600)
  [ -n "${VLM_SHOT:-}" ] && import -window root "$VLM_SHOT-$3.png"
  cpu=$(($(cpu_ms "$1") - $5))
  if declare -F check_round > /dev/null && ! check_round "$3"; then
    stop_program "$1" "$2"
    round_failed "$3"
  fi
  stop_program "$1" "$2"
  echo "$((idle - $4)) $cpu"
}

# Ends the whole benchmark: a round whose action did not do what it says (a changed key or
# mnemonic, a dialog in the way) must never be measured as if it had.
round_failed() { # side
  echo "$1: the measured action did not do what the benchmark says; no figures" >&2
  kill -TERM $$
  exit 1
}

# Saves the page shown in a window with Ctrl+S (the key every program here shares) and waits
# until the file on disk has changed and the program is idle again; fails after a minute.
save_page() { # pid wid file
  local before deadline
  before=$(stat -c '%y %s %i' "$3")
  xdotool windowactivate --sync "$2" > /dev/null 2>&1 || true
  xdotool key --window "$2" ctrl+s
  deadline=$(($(now_ms) + 60000))
  while [ "$(stat -c '%y %s %i' "$3" 2> /dev/null)" = "$before" ]; do
    if [ "$(now_ms)" -ge "$deadline" ]; then
      [ -n "${VLM_SHOT:-}" ] && import -window root "$VLM_SHOT-unsaved.png"
      echo "the page was not saved" >&2
      return 1
    fi
    sleep 0.1
  done
  wait_idle "$1" 60 > /dev/null
}

# How often a string stands in a file.
count_in() { # string file
  { grep -o -F -- "$1" "$2" || true; } | wc -l
}

# The letters the typing tools send for a number of keys: a to z, over and over.
typed_letters() { # count
  awk -v n="$1" 'BEGIN { a = "abcdefghijklmnopqrstuvwxyz"; for (i = 0; i < n; i++) printf "%s", substr(a, i % 26 + 1, 1) }'
}

# Runs `measure ours` and `measure peer` (each printing "ms-until-idle cpu-ms") for the given number
# of rounds, alternating which side goes first, into the arrays O and P, with each round's ratios
# in R (until idle) and RC (processor time). col and colc pick either figure out of O or P.
interleave_rounds() {
  local rounds=$1 r
  O=() P=() R=() RC=()
  for ((r = 0; r < rounds; r++)); do
    if ((r % 2 == 0)); then O+=("$(measure ours)"); P+=("$(measure peer)"); else P+=("$(measure peer)"); O+=("$(measure ours)"); fi
    R+=("$(awk -v a="${O[r]% *}" -v b="${P[r]% *}" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }')")
    RC+=("$(awk -v a="${O[r]#* }" -v b="${P[r]#* }" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }')")
  done
}
col() { local x; for x in "$@"; do echo "${x%% *}"; done; }
colc() { local x; for x in "$@"; do echo "${x##* }"; done; }
