#!/usr/bin/env bash
# Installs the Debian packages Velmora Lite needs to build, run and test; only what is missing.
set -euo pipefail

packages=(g++ cmake pkg-config qt6-base-dev libicu-dev libhunspell-dev
          hunspell-en-us hunspell libtidy-dev libmozjs-102-dev libgtest-dev libbenchmark-dev xvfb xauth
          ccache poppler-utils desktop-file-utils xdg-utils publicsuffix tango-icon-theme
          libxcb1-dev openbox xdotool xclip x11-utils imagemagick python3)

# PCRE2 itself for the editor's regular expressions (its match limits are set per search).
packages+=(libpcre2-dev)
# Fetching, checking and unpacking the editor component's source (see qscintilla-source.sh).
packages+=(xz-utils patch)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  # Another program installing packages (a desktop's updates) holds apt's locks: wait for it
  # rather than stop, and say so, since apt itself is silent while it waits for the lists.
  lock_wait=(-o DPkg::Lock::Timeout=900)
  echo "If another program is installing packages now, this waits for it to finish (up to 15 minutes)."
  "${sudo_cmd[@]}" apt-get "${lock_wait[@]}" update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${lock_wait[@]}" install -y -q --no-install-recommends "${missing[@]}"
fi

# The editor component is built from its pinned source, not linked from the system.
"$(dirname "$0")/qscintilla-source.sh"
