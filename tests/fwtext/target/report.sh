#!/bin/sh
# The firmware text kit's size and speed, as a table (markdown, also on
# standard output), from the kits lcdsim-render wrote and the test firmware:
#   report.sh KIT_DIR AVR_ELF ARM_ELF OUT.md
# KIT_DIR holds utf8/ and cp949/. The tools come in AVR_GCC, AVR_SIZE,
# SIMAVR, ARM_GCC, ARM_SIZE, ARM_NM, QEMU_ARM and HOST_CC.
#
# It fails when a kit does not compile cleanly as freestanding C99 with one
# of the compilers, calls anything outside itself, or keeps data in RAM.
# The goals (16 KiB of flash, 64 bytes of RAM, 2,500 cycles a syllable and
# 800 an ASCII character on the ATmega328P at a page-aligned row) are
# reported as met or missed, not enforced.
set -eu
kit=$1 avr_elf=$2 arm_elf=$3 out=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "report.sh: $*" >&2; exit 1; }

strict="-std=c99 -Wall -Wextra -pedantic -ffreestanding -Werror -Os"
compilers="$HOST_CC"
command -v clang >/dev/null 2>&1 && compilers="$compilers clang"

# "text data bss" of an object file, Berkeley format.
sizes() { "$1" "$2" | awk 'NR == 2 { print $1, $2, $3 }'; }

rows=""
for variant in utf8 cp949; do
    src="$kit/$variant/lcdsim_text.c"
    for cc in $compilers; do
        "$cc" $strict -c "$src" -o "$work/host.o" 2>"$work/err" || { cat "$work/err" >&2; fail "$cc: $variant kit"; }
    done
    "$ARM_GCC" -mcpu=cortex-m0 -mthumb $strict -c "$src" -o "$work/m0.o" 2>"$work/err" ||
        { cat "$work/err" >&2; fail "arm-none-eabi-gcc: $variant kit"; }
    "$AVR_GCC" -mmcu=atmega328p $strict -c "$src" -o "$work/avr.o" 2>"$work/err" ||
        { cat "$work/err" >&2; fail "avr-gcc: $variant kit"; }
    for part in m0 avr; do
        nm=$ARM_NM
        [ "$part" = avr ] && nm=$(dirname "$AVR_GCC")/avr-nm
        undefined=$("$nm" -u "$work/$part.o" | tr -s ' \n' ' ')
        [ -z "$undefined" ] || fail "$variant kit on $part calls outside itself:$undefined"
    done
    set -- $(sizes "$ARM_SIZE" "$work/m0.o"); m0_flash=$(( $1 + $2 )) m0_ram=$(( $2 + $3 ))
    set -- $(sizes "$AVR_SIZE" "$work/avr.o"); avr_flash=$(( $1 + $2 )) avr_ram=$(( $2 + $3 ))
    [ "$m0_ram" -eq 0 ] && [ "$avr_ram" -eq 0 ] || fail "$variant kit keeps $m0_ram (M0) / $avr_ram (AVR) bytes in RAM"
    rows="$rows$variant $m0_flash $m0_ram $avr_flash $avr_ram
"
done

# Cycles on the ATmega328P: "C NAME CHARS COUNT" lines.
"$SIMAVR" -m atmega328p -f 16000000 "$avr_elf" </dev/null >"$work/avr.out" 2>&1 || fail "simavr failed"
sed 's/\x1b\[[0-9;]*m//g; s/\.$//' "$work/avr.out" | awk '$1 == "C" { print $2, $3, $4 }' >"$work/avr.cycles"
grep -q '^empty-text ' "$work/avr.cycles" || fail "no cycle counts from simavr"

# Instructions on the Cortex-M3: qemu logs every instruction it executes,
# one a translation block with -singlestep; the firmware calls its marker
# function before and after each timed call.
"$QEMU_ARM" -M lm3s6965evb -nographic -monitor none -serial none -semihosting-config enable=on,target=native \
    -singlestep -d exec,nochain -D "$work/exec.log" -kernel "$arm_elf" </dev/null >"$work/arm.out" 2>&1 ||
    fail "qemu-system-arm failed"
marker=$("$ARM_NM" "$arm_elf" | awk '$3 == "lcdsim_fw_marker" { print $1 }')
[ -n "$marker" ] || fail "no marker in $arm_elf"
# PCs of the log as 8 hex digits; count the instructions between marker 2t
# and marker 2t + 1.
awk -v marker="$marker" '
    /^Trace/ { split($0, f, "/"); pc = f[2]; n++
               if (pc == marker) { if (open) { counts[k++] = n - start; open = 0 } else { start = n; open = 1 } } }
    END { for (i = 0; i < k; i++) print counts[i] }' "$work/exec.log" >"$work/arm.counts"
awk '$1 == "M" { print $3, $4 }' "$work/arm.out" | paste -d' ' - "$work/arm.counts" >"$work/arm.cycles"
grep -q '^empty-text ' "$work/arm.cycles" || fail "no instruction counts from qemu"

awk -v sizes="$rows" '
    function per(file, name,   line, f) { return value[file, name] }
    FNR == 1 { file++ }
    { value[file, $1] = $3; chars[$1] = $2 }
    END {
        split(sizes, s, "\n")
        print "### Size (text + data in flash, data + bss in RAM)\n"
        print "| kit | Cortex-M0 flash | Cortex-M0 RAM | ATmega328P flash | ATmega328P RAM |"
        print "|---|---|---|---|---|"
        for (i = 1; i in s && s[i] != ""; i++) {
            split(s[i], v, " ")
            name = v[1] == "utf8" ? "`--firmware` (UTF-8)" : "`--firmware --firmware-cp949`"
            print "| " name " | " v[2] " B | " v[3] " B | " v[4] " B | " v[5] " B |"
            if (v[1] == "utf8") { flash = v[2] > v[4] ? v[2] : v[4]; ram = v[3] + v[5] }
        }
        printf "\nGoal 16,384 B of flash and 64 B of RAM for the UTF-8 kit: %s.\n\n", \
            (flash <= 16384 && ram <= 64) ? "met" : "missed"
        print "### Speed (per character: the call minus an empty call, divided by the characters)\n"
        print "| text | layout | row | ATmega328P cycles / char | Cortex-M3 instructions / char |"
        print "|---|---|---|---|---|"
        e1 = value[1, "empty-text"]; e2 = value[2, "empty-text"]
        n = split("hangul-pages-aligned hangul-pages-unaligned hangul-rows-aligned hangul-rows-unaligned " \
                  "ascii-pages-aligned ascii-pages-unaligned ascii-rows-aligned ascii-rows-unaligned " \
                  "cp949-pages-aligned", names, " ")
        for (i = 1; i <= n; i++) {
            split(names[i], w, "-")
            a = (value[1, names[i]] - e1) / chars[names[i]]
            b = (value[2, names[i]] - e2) / chars[names[i]]
            if (w[3] == "aligned" && w[2] == "pages") {
                if (w[1] == "hangul") goal_h = a; else if (w[1] == "ascii") goal_a = a
            }
            printf "| %s | %s | %s | %.0f | %.0f |\n", w[1] == "hangul" ? "Hangul syllable" : \
                w[1] == "cp949" ? "Hangul syllable, CP949 entry" : "ASCII character", \
                toupper(w[2]), w[3] == "aligned" ? "(0, 8), page-aligned" : "(3, 11), unaligned", a, b
        }
        printf "\nAn empty call costs %d cycles and %d instructions. ", e1, e2
        printf "Goals at a page-aligned row: 2,500 cycles a syllable (%s), 800 an ASCII character (%s).\n", \
            goal_h <= 2500 ? "met" : "missed", goal_a <= 800 ? "met" : "missed"
    }' "$work/avr.cycles" "$work/arm.cycles" >"$out"
cat "$out"
