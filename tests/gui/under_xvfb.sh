#!/bin/bash
# tests/gui/under_xvfb.sh GUI_TESTS FILTER: runs the GUI tests FILTER names
# on a real X server of its own (Xvfb) at scale factors 1, 1.5 and 2, where
# the offscreen platform would not show what a window system changes:
# modal dialogs over a mapped window, the event loop of a real display.
# Exits 77 (skipped) without Xvfb.
set -u
tests=$1
filter=$2
command -v Xvfb >/dev/null 2>&1 || { echo "no Xvfb: skipped"; exit 77; }
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1200x24 3>"$fifo" >/dev/null 2>&1 &
server=$!
read -r number <"$fifo"
rm -f "$fifo"
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null' EXIT
# Under LeakSanitizer: what the X11 plugin's libraries keep is theirs.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/xcb_leaks.supp"
status=0
for scale in 1 1.5 2; do
    echo "== QT_SCALE_FACTOR=$scale"
    DISPLAY=":$number" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$tests" --gtest_filter="$filter" || status=1
done
exit $status
