#!/bin/sh
# prelink.sh LD OBJCOPY NM AR OUT.a WORK.o OBJECT...
# Links the objects into one relocatable object and archives it. Our strong
# definitions other than the lcdsim_* API become local, so no name of ours
# can clash with the program's. So do the weak and unique ones of our
# namespace (inline functions, template instances over our types,
# typeinfo): no program has copies of them to merge with. Other
# weak ones (the standard library's and Qt's templates) stay global: they
# sit in COMDAT groups that the linker merges with the program's own copies
# of the same C++ entities, which a local copy would break.
set -eu
ld=$1 objcopy=$2 nm=$3 ar=$4 out=$5 work=$6
shift 6
"$ld" -r -o "$work" "$@"
"$nm" --defined-only -g "$work" | awk '($2 ~ /^[TDBRGS]$/ && $3 !~ /^lcdsim_/) || ($2 ~ /^[WVu]$/ && $3 ~ /6lcdsim/) { print $3 }' >"$work.local"
"$nm" --defined-only -g "$work" | awk '$2 ~ /^[WVu]$/' >"$work.weak"
"$objcopy" --localize-symbols="$work.local" "$work"
# A weak one of ours sits in a COMDAT group named after it: renamed, the
# group no longer stands for (and so is not merged with, or dropped for) a
# program's group of the same name, such as our own components' when a
# test links them beside the archive.
awk '$3 ~ /6lcdsim/ { print $3, "lcdsim.local." $3 }' "$work.weak" >"$work.rename"
"$objcopy" --redefine-syms="$work.rename" "$work"
# Unique binding (GCC's for inline variables, unless -fno-gnu-unique) cannot
# be made local; nothing of ours may stay global.
left=$("$nm" --defined-only -g "$work" | awk '$3 ~ /6lcdsim/ { print $3 }')
if [ -n "$left" ]; then
    echo "prelink.sh: names of ours left global in liblcdsim.a (build with -fno-gnu-unique):" >&2
    echo "$left" >&2
    exit 1
fi
rm -f "$out" "$work.local" "$work.weak" "$work.rename"
"$ar" qcs "$out" "$work"
