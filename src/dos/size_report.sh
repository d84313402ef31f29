#!/bin/sh
# SPDX-License-Identifier: MIT
# Pads the DOS program to the program slot of the container (SLOT bytes), or
# prints its sizes against that budget. Fails, with the sizes, when it does
# not fit.
#   size_report.sh SLOT ELF RAW OUT    (RAW: the header and the image as linked; quiet)
#   size_report.sh SLOT ELF            (only the report)
set -eu
slot=$1
shift
elf=$1
header=512

symbol() {
    value=$(nm -P "$elf" | awk -v name="$1" '$1 == name { print $3 }')
    [ -n "$value" ] || { echo "size_report: no symbol $1 in $elf" >&2; exit 1; }
    printf '%d' "0x$value"
}

group() { printf '%d' "$1" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta'; }

code=$(symbol nubro_code_end)
read_only=$(( $(symbol nubro_read_only_end) - code ))
image=$(symbol nubro_image_end)
data=$(( image - code - read_only ))
bss=$(( $(symbol __bss_end) - $(symbol __bss_start) ))
top=$(symbol nubro_segment_top)
file=$(( header + image ))

report() {
    echo "DOS program: $(group "$file") bytes of the $(group "$slot")-byte program slot every container starts with" \
         "(header $(group "$header"), code $(group "$code"), read-only data $(group "$read_only"), data $(group "$data"))"
    echo "             at run time: $(group "$bss") bytes of zero-initialised data; with the 4 KiB DMA area and the stacks" \
         "it fills $(group "$top") of the 65,536 bytes of its one segment"
}
if [ "$file" -gt "$slot" ]; then
    report >&2
    echo "DOS program does not fit: $(group "$file") bytes, $(group $(( file - slot ))) over the $(group "$slot") of the program slot" >&2
    exit 1
fi
# Linking is quiet; `make dos` (the report alone) prints the sizes.
[ $# -ge 3 ] || report

if [ $# -ge 3 ]; then
    raw=$2
    out=$3
    [ "$(wc -c < "$raw")" -eq "$file" ] || { echo "size_report: $raw is not $file bytes" >&2; exit 1; }
    tmp="$out.tmp.$$"
    cp "$raw" "$tmp"
    truncate -s "$slot" "$tmp"   # the image's zero tail
    mv -f "$tmp" "$out"
fi
