#!/usr/bin/env bash
# Writes specimen sheets of both fonts with lcdsim-render: all 2350 KS X 1001
# syllables (40 a line, in code order) and the 128 ASCII glyphs (32 a line),
# each at the panel's own pitch 2 (how the module shows them) and enlarged.
set -euo pipefail
render=${1:?usage: specimen.sh LCDSIM-RENDER OUTDIR}
out=${2:?usage: specimen.sh LCDSIM-RENDER OUTDIR}
mkdir -p "$out"

hex() { printf '\\x%02X' "$1"; }

# One text command per line of 40 syllables, as raw CP949 bytes.
syllable_script() {
  echo "matrix 640 944 $1"
  local n=0 line="" y=0
  for lead in $(seq $((0xB0)) $((0xC8))); do
    for trail in $(seq $((0xA1)) $((0xFE))); do
      line+="$(hex "$lead")$(hex "$trail")"
      n=$((n + 1))
      if [ $((n % 40)) -eq 0 ]; then
        echo "text 0 $y \"$line\""
        line=""; y=$((y + 16))
      fi
    done
  done
  [ -n "$line" ] && echo "text 0 $y \"$line\""
  return 0
}

# Four lines of 32 glyphs; code 0 ends a string, so its (blank) cell is left empty.
ascii_script() {
  echo "matrix 256 64 $1"
  for row in 0 1 2 3; do
    local line=""
    for col in $(seq 0 31); do
      local code=$((row * 32 + col))
      if [ "$code" -eq 0 ]; then line+=" "; else line+="$(hex "$code")"; fi
    done
    echo "text 0 $((row * 16)) \"$line\""
  done
}

syllable_script 2 | "$render" --png "$out/hangul-2350-1x.png" -
syllable_script 5 | "$render" --png "$out/hangul-2350-enlarged.png" -
ascii_script 2 | "$render" --png "$out/ascii-1x.png" -
ascii_script 8 | "$render" --png "$out/ascii-enlarged.png" -
echo "Specimen sheets written to $out/"
