#!/usr/bin/env bash
# Fetches Debian's source of the editor component (QScintilla) at one pinned version, checks it
# and unpacks it with Debian's patches and ours into <repo>/.deps/ (or the folder given), where CMake builds
# it as a static library without assertions: the system library is built with them on, and one of
# them ends the whole program on some pages. Does nothing when the source is already unpacked.
#   scripts/qscintilla-source.sh [folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dest=${1:-$root/.deps}

package=qscintilla2
version=2.13.3+dfsg-3
upstream=2.13.3+dfsg
declare -A sha256=(
  ["${package}_${upstream}.orig.tar.gz"]=ac0ad6e9fe452b56d8b6fd887a685edde4494b76ce40535a13073bcd45befdf1
  ["${package}_${version}.debian.tar.xz"]=6d5ff194a4db9fa739e5ab9444ed3ffb52b32d8cb775693c7e37ab4c3bc96009
)
source_dir=$dest/$package-$upstream
# Our own patches (scripts/qscintilla-patches) go on after Debian's; a changed set unpacks again.
own_patches=("$root"/scripts/qscintilla-patches/*.patch)
patches_sum=$(cat "${own_patches[@]}" | sha256sum | cut -c1-12)
stamp=$source_dir/.unpacked-$version-$patches_sum
[ -f "$stamp" ] && exit 0

mkdir -p "$dest/downloads"
downloads=$dest/downloads

checked() {
  local f
  for f in "${!sha256[@]}"; do
    [ -f "$downloads/$f" ] || return 1
    echo "${sha256[$f]}  $downloads/$f" | sha256sum --check --status || return 1
  done
}

if ! checked; then
  # A private apt configuration whose only entries are this machine's own Debian sources, turned
  # into source entries: nothing in the system's apt state is touched and no root is needed.
  apt_dir=$(mktemp -d)
  trap 'rm -rf "$apt_dir"' EXIT
  mkdir -p "$apt_dir/etc/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  n=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    sed -E 's/^Types:[[:space:]]+deb[[:space:]]*$/Types: deb-src/' "$f" > "$apt_dir/etc/sources.list.d/$n.sources"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$f" > "$apt_dir/etc/sources.list.d/$n.list"
  done
  apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/etc/sources.list.d"
               -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
               -o APT::Sandbox::User="$(id -un)")
  echo "Fetching the source of $package $version"
  # A third-party entry without sources only warns; whether the package came is checked below.
  apt-get "${apt_options[@]}" -q update >/dev/null 2>&1 || true
  (cd "$downloads" && apt-get "${apt_options[@]}" -q source --download-only "$package=$version" >/dev/null)
  if ! checked; then
    echo "The source of $package $version did not arrive or does not match its pinned checksum." >&2
    exit 1
  fi
fi

echo "Unpacking $package $version into $source_dir"
rm -rf "$source_dir" "$dest/unpack.tmp"
mkdir -p "$dest/unpack.tmp"
# Files dated now (-m): after a patch set changes, a file a patch no longer touches is compiled
# again too, not left as the build folders compiled it.
tar -xmzf "$downloads/${package}_${upstream}.orig.tar.gz" -C "$dest/unpack.tmp"
unpacked=$dest/unpack.tmp/$package-$upstream
tar -xmJf "$downloads/${package}_${version}.debian.tar.xz" -C "$unpacked"
if [ -f "$unpacked/debian/patches/series" ]; then
  while read -r p _; do
    case "$p" in ''|'#'*) continue ;; esac
    patch -d "$unpacked" -p1 --quiet --forward < "$unpacked/debian/patches/$p"
  done < "$unpacked/debian/patches/series"
fi
for p in "${own_patches[@]}"; do
  patch -d "$unpacked" -p1 --quiet --forward < "$p"
done
mv "$unpacked" "$source_dir"
rm -rf "$dest/unpack.tmp"
touch "$stamp"
