#!/usr/bin/env bash
# Configures and builds one build folder: build.sh <folder> [extra cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
if [ ! -f "$root/$dir/CMakeCache.txt" ]; then
  echo "First build in $dir: the editor component and the whole program are compiled now, which takes"
  echo "about 20 minutes on 8 free cores and over an hour on 2 busy ones; later builds compile only what changed."
fi
cmake -S "$root" -B "$root/$dir" "$@" >/dev/null
cmake --build "$root/$dir" -j "$(nproc)"
