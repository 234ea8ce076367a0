#!/bin/sh
# The installed programs' own options, with no display: --help and
# --version print and end at once, and every program and the desktop entry
# name the project's one version.
#
# usage: programs_test.sh VERSION DESKTOP_FILE PROGRAM...
set -u
version=$1 desktop=$2
shift 2
status=0
fail() { echo "programs_test: $*" >&2; status=1; }

for program in "$@"; do
  name=$(basename "$program")
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= timeout 20 "$program" --version 2>&1)
  code=$?
  [ $code = 0 ] || fail "$name --version exits $code"
  [ "$out" = "$name $version" ] || fail "$name --version says '$out', expected '$name $version'"
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= timeout 20 "$program" --help 2>&1)
  code=$?
  [ $code = 0 ] || fail "$name --help exits $code"
  case "$out" in "Usage: $name "*) ;; *) fail "$name --help does not start with its usage: $(echo "$out" | head -2)" ;; esac
done
line=$(grep '^X-LcdSim-Version=' "$desktop")
[ "$line" = "X-LcdSim-Version=$version" ] || fail "the desktop entry says '$line'"
[ $status = 0 ] && echo "programs: --help and --version answer, version $version everywhere"
exit $status
