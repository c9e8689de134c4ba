#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it; arguments are passed to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLM_BUILD_TESTS=OFF
exec "$root/build/bin/velmora-lite" "$@"
