#!/bin/sh
# Builds the Debian packages (debian/) from a copy of the sources, so that
# neither the tree nor its parent directory gets build products, and puts
# the .debs in OUT_DIR, with lintian's report beside them (lintian.txt);
# the build itself and the source package stay in OUT_DIR/deb/.
#
# usage: build-debs.sh SOURCE_DIR OUT_DIR
# DEB_BUILD_OPTIONS adds to "nocheck noddebs parallel=$JOBS": the project's
# tests run in `make test`, not again in every package build.
set -eu
src=$(cd "$1" && pwd)
mkdir -p "$2"
# The physical path: the same build in the same place hits ccache again.
out=$(cd "$2" && pwd -P)
fail() { echo "build-debs: $*" >&2; exit 1; }
for tool in dpkg-buildpackage dpkg-parsechangelog dh lintian; do
  command -v $tool >/dev/null 2>&1 || fail "$tool is missing (Debian: apt-get install debhelper dpkg-dev lintian)"
done
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
work=$out/deb
tree=$work/lcdsim-$version
rm -rf "$work"
mkdir -p "$tree"

# The sources: what git tracks or would add; without git, all but build trees.
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z -c -o --exclude-standard | tar --null --ignore-failed-read --warning=no-failed-read -T - -cf -) |
    tar -xf - -C "$tree"
else
  (cd "$src" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -xf - -C "$tree"
fi

# ccache, where it is installed, as in the Makefile's own builds (CMake
# takes the launchers from the environment).
if command -v ccache >/dev/null 2>&1; then
  CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
fi
DEB_BUILD_OPTIONS="nocheck noddebs parallel=${JOBS:-$(nproc)} ${DEB_BUILD_OPTIONS:-}"
export DEB_BUILD_OPTIONS
echo "build-debs: building lcdsim $version in $tree (log: $work/build.log)"
if ! (cd "$tree" && dpkg-buildpackage -us -uc -F -Pnocheck) >"$work/build.log" 2>&1; then
  tail -40 "$work/build.log" >&2
  fail "dpkg-buildpackage failed; the whole log is $work/build.log"
fi
changes=$work/lcdsim_${version}_${arch}.changes
[ -f "$changes" ] || fail "no $changes"
rm -f "$out"/*.deb
for deb in "$work"/*.deb; do
  cp "$deb" "$out/"
  echo "build-debs: $out/$(basename "$deb") ($(stat -c %s "$deb") bytes)"
done

# lintian over the source and the binaries: no error or warning may remain.
lintian -I --pedantic --fail-on error,warning "$changes" >"$out/lintian.txt" 2>&1 || {
  cat "$out/lintian.txt" >&2
  fail "lintian reports errors or warnings (above, and in $out/lintian.txt)"
}
echo "build-debs: lintian: $(grep -c '^[EWIP]:' "$out/lintian.txt" || true) tags, no error or warning ($out/lintian.txt)"
