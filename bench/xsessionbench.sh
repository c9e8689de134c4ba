# Shared by the X-session benchmarks (sourced): builds the Release editor, installs the Debian
# packages named (for the benchmark only) and runs the calling script again inside an X session.
#   rerun_in_xsession ARG PACKAGE...   (a package given as "command:package" is needed when
#                                       command is missing, "python:module:package" likewise)
rerun_in_xsession() {
  local arg=$1; shift
  if [ -z "${VLM_EDITOR:-}" ]; then  # VLM_EDITOR: a Release editor built elsewhere
    cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DVLM_BUILD_TESTS=OFF -DVLM_BUILD_BENCH=ON > /dev/null
    cmake --build "$root/build-bench" -j4 --target velmora-lite vlmvalidatorlite > /dev/null
  fi
  local missing=() need
  for need in "$@"; do
    case $need in
      python:*) IFS=: read -r _ module package <<< "$need"
                /usr/bin/python3 -c "import $module" 2> /dev/null || missing+=("$package") ;;
      *) command -v "${need%%:*}" > /dev/null || missing+=("${need#*:}") ;;
    esac
  done
  if [ ${#missing[@]} -gt 0 ]; then
    local sudo=""; [ "$(id -u)" = 0 ] || sudo=sudo
    $sudo apt-get install -y -qq "${missing[@]}" > /dev/null
  fi
  local xsession="" candidate
  for candidate in "${VLM_XSESSION:-}" "$root/../shared/tools/xsession" "$root/../../shared/tools/xsession"; do
    [ -n "$candidate" ] && [ -x "$candidate" ] && { xsession=$candidate; break; }
  done
  [ -n "$xsession" ] || { echo "xsession tool not found (set VLM_XSESSION)" >&2; exit 1; }
  VLM_BENCH_INSIDE=1 exec "$xsession" "$0" "$arg"
}
