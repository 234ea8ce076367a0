#!/bin/sh
# Instructions per unit of the line and circle walks, counted by callgrind:
# each figure is a run that draws minus a run that only sets up the same
# matrices, divided by what was drawn.
#   bench/callgrind_walks.sh [BUILD_DIR]      (default: build)
set -eu
build=${1:-build}
probe="$build/bench/lcdsim_walk_probe"
[ -x "$probe" ] || { echo "error: $probe not built (cmake --build $build --target lcdsim_walk_probe)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "error: valgrind is not installed" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM HUP

# Total instructions of one probe run.
count() {
    valgrind --tool=callgrind --callgrind-out-file="$tmp/out" "$probe" "$1" >"$tmp/stdout" 2>/dev/null
    sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$tmp/out"
}

line=$(count line); line_cells=$(cat "$tmp/stdout")
line_setup=$(count setup-line)
circle=$(count circle); circle_cells=$(cat "$tmp/stdout")
circle_setup=$(count setup-circle)

awk -v l="$line" -v ls="$line_setup" -v lc="$line_cells" \
    -v c="$circle" -v cs="$circle_setup" -v cc="$circle_cells" 'BEGIN {
    printf "line, full diagonals of 1280x1024: %.1f instructions per cell (%d cells, %d instructions)\n", (l - ls) / lc, lc, l - ls
    printf "circle r=30 at (30, 40), 256x128:  %d instructions (%d cells)\n", c - cs, cc
}'
