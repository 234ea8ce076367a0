#!/bin/sh
# lcdsim-bus-view under LCDSIM_DUMP: a bus log from a file and from a pipe
# leaves the picture lcdsim-render --bus paints of the same log, in the
# same look and scale (also from a FIFO whose writer comes later); a
# malformed line is an error naming it.
# bus_view_test.sh VIEW RENDER DIR
set -eu
view=$1 render=$2 dir=$3
mkdir -p "$dir"
cd "$dir"
cat > box.log <<'LOG'
c AE 8D 14 20 00 A1 C8 AF   # init, horizontal addressing
c 21 00 07 22 00 00
d FF 81 81 81 81 81 81 FF
c A7
LOG
"$render" --bus ssd1306-128x64 box.log --png want.png --look oled-blue --scale 3
LCDSIM_DUMP=file.png "$view" --look oled-blue --scale 3 ssd1306-128x64 box.log
cmp want.png file.png
cat box.log | LCDSIM_DUMP=pipe.png "$view" --look oled-blue --scale 3 ssd1306-128x64 -
cmp want.png pipe.png
# A FIFO opened before its writer: the viewer waits for one.
rm -f bus.fifo
mkfifo bus.fifo
LCDSIM_DUMP=fifo.png "$view" --look oled-blue --scale 3 ssd1306-128x64 bus.fifo &
viewer=$!
sleep 0.3
cat box.log > bus.fifo
wait $viewer
cmp want.png fifo.png
# The last line needs no line feed.
printf 'c 3F\nd2 FF' > ks.log
"$render" --bus ks0108-128x64 ks.log --png want-ks.png
LCDSIM_DUMP=ks.png "$view" ks0108-128x64 ks.log
cmp want-ks.png ks.png
if printf 'c 00\nd3 00\n' | LCDSIM_DUMP=bad.png "$view" ks0108-128x64 - 2> err.txt; then
    echo "a chip the module lacks was taken" >&2; exit 1
fi
grep -q '^lcdsim-bus-view: <stdin>:2: expected a chip from 1 to 2, not 3' err.txt
if "$view" no-such-module 2> err.txt; then echo "an unknown module was taken" >&2; exit 1; fi
grep -q 'unknown module no-such-module' err.txt
echo ok
