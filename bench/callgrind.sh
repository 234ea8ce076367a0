#!/bin/bash
# bench/callgrind.sh [BUILD] [UNIT...]: instructions per unit of work,
# counted by callgrind (exact and repeatable, unlike a time on a shared
# machine). Each unit of lcdsim_units runs twice, once only setting up and
# once doing its work REPS times; the difference, divided by the units
# done, is printed with the unit's description. Ratios between units follow,
# then, when no unit is named, start-up to first paint as whole processes
# (lcdsim_startup_probe against lcdsim_bare_dialog). REPS (default 64) sets
# the repetitions.
set -euo pipefail
build=${1:-build}
shift || true
units=$build/bench/lcdsim_units
reps=${REPS:-64}
command -v valgrind >/dev/null || { echo "callgrind.sh: valgrind is not installed" >&2; exit 1; }
[ -x "$units" ] || { echo "callgrind.sh: no $units; build first" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The instructions a command executes, in total.
count() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

# The library's own units, where it is built.
binaries=("$units")
[ -x "$build/bench/lib/lcdsim_capi_units" ] && binaries+=("$build/bench/lib/lcdsim_capi_units")

declare -A per what
names=()
for bin in "${binaries[@]}"; do
    while read -r name n desc; do
        if [ $# -gt 0 ] && [[ ! " $* " == *" $name "* ]]; then continue; fi
        names+=("$name"); per[$name]=$n; what[$name]=$desc
        (count "$bin" "$name" 0 >"$tmp/$name.0") &
        (count "$bin" "$name" "$reps" >"$tmp/$name.n") &
    done < <("$bin" --list)
done
wait

declare -A cost
printf '%-22s %14s  %s\n' unit "instr/unit" what
for name in "${names[@]}"; do
    a=$(cat "$tmp/$name.0"); b=$(cat "$tmp/$name.n")
    cost[$name]=$(awk -v a="$a" -v b="$b" -v n="$reps" -v p="${per[$name]}" 'BEGIN { printf "%.1f", (b - a) / (n * p) }')
    printf '%-22s %14s  %s\n' "$name" "${cost[$name]}" "${what[$name]}"
done

# Ratios between two units, where both were measured: "a b label".
ratio() {
    [ -n "${cost[$1]:-}" ] && [ -n "${cost[$2]:-}" ] || return 0
    printf '%-46s %6.2fx\n' "$3" "$(awk -v a="${cost[$1]}" -v b="${cost[$2]}" 'BEGIN { print a / b }')"
}
echo
ratio text_ascii_window text_ascii "DrawString ASCII, window / no window"
ratio text_hangul_window text_hangul "DrawString Hangul, window / no window"
ratio paint_default fill_default "full repaint / fill, default panel"
ratio paint_pitch1 fill_default "full repaint / fill, pitch 1 whole client"
ratio png_ours png_plain "PNG: ours / plain libpng"
ratio text_utf8_hangul text_hangul "UTF-8 / CP949 text, Hangul (<= 1.1)"
ratio text_utf8_ascii text_ascii "UTF-8 / CP949 text, ASCII (<= 1.1)"
ratio png_read_idat_bomb png_read_real "PNG read: IDAT bomb / real frame (<= 5)"
ratio png_read_ztxt_bomb png_read_real "PNG read: zTXt bomb / real frame (<= 5)"
ratio png_read_many_chunks png_read_real "PNG read: 65,536 chunks / real frame (<= 5)"

# Start-up to first paint, whole processes on the offscreen platform: the
# simulator's own start-up against a bare Qt dialog with the same controls.
probe=$build/bench/lcdsim_startup_probe
bare=$build/bench/lcdsim_bare_dialog
if [ $# -eq 0 ] && [ -x "$probe" ] && [ -x "$bare" ]; then
    export QT_QPA_PLATFORM=offscreen
    export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$tmp/runtime}
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    (count "$probe" >"$tmp/probe") &
    (count "$bare" >"$tmp/bare") &
    wait
    echo
    printf '%-22s %14s  %s\n' startup_ours "$(cat "$tmp/probe")" "start-up to the panel's first paint, whole process"
    printf '%-22s %14s  %s\n' startup_bare "$(cat "$tmp/bare")" "bare QDialog, same 36 controls and font, to first paint"
    printf '%-46s %6.2fx\n' "start-up: ours / bare dialog" \
        "$(awk -v a="$(cat "$tmp/probe")" -v b="$(cat "$tmp/bare")" 'BEGIN { print a / b }')"
fi
