#!/bin/sh
# `make install` as root into /usr/local, in a scratch root: ldconfig makes
# the library known, so a program built with pkg-config alone runs without
# LD_LIBRARY_PATH; `make uninstall` then leaves /usr/local as it was and
# the loader forgets the library. Without a scratch root it says so and
# passes: `make install` into a private prefix is the README test's.
#
# usage: install_test.sh SOURCE_DIR BUILD_DIR WORK_DIR
set -eu
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd -P)
work=$3
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
log=$work/log
fail() { echo "install_test: $*" >&2; [ -s "$log" ] && tail -30 "$log" >&2; exit 1; }
root=$work/root
if ! sh "$src/tests/packaging/scratch_root.sh" --probe "$root" >"$log" 2>&1; then
  echo "install: skipped, no scratch root here ($(tail -1 "$log"))"
  exit 0
fi
printf '#include <lcdsim/lcdsim.h>\nint main(void) { lcdsim_panel *p = lcdsim_panel_new(8, 8, 1);\n  return p == 0 || lcdsim_save(p, "dot.pbm", "pbm", 0) != LCDSIM_OK; }\n' >"$work/probe.c"
sh "$src/tests/packaging/scratch_root.sh" "$root" "$src" "$build" "$work" -- sh -eu -c '
  src=$1 build=$2 work=$3
  find /usr/local | sort >"$work/before"
  cd "$src"
  env -u MAKEFLAGS -u MAKELEVEL make install PREFIX=/usr/local BUILD="$build"
  ldconfig -p | grep -q "liblcdsim.so.1 .*=> /usr/local/lib/liblcdsim.so.1$" \
    || { echo "ldconfig does not know /usr/local/lib/liblcdsim.so.1" >&2; exit 1; }
  cd "$work"
  cc -o probe probe.c $(pkg-config --cflags --libs lcdsim)
  env -u LD_LIBRARY_PATH ./probe
  [ -s dot.pbm ]
  cd "$src"
  env -u MAKEFLAGS -u MAKELEVEL make uninstall PREFIX=/usr/local BUILD="$build"
  find /usr/local | sort >"$work/after"
  diff "$work/before" "$work/after" || { echo "make uninstall left /usr/local changed" >&2; exit 1; }
  if ldconfig -p | grep -q liblcdsim; then echo "the loader still knows liblcdsim" >&2; exit 1; fi
' install "$src" "$build" "$work" >"$log" 2>&1 || fail "make install/uninstall into /usr/local as root"
rm -rf "$root"
echo "install: make install into /usr/local ran ldconfig, a program ran without LD_LIBRARY_PATH, make uninstall left /usr/local as it was"
