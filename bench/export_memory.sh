#!/bin/sh
# Peak memory of tanoexport beside the memory the diagram itself takes, by
# hand (not a test: the figures depend on the machine's C library):
#
#   bench/export_memory.sh BUILD_DIR [RUNS]
#
# BUILD_DIR is a build tree (Release) with tanoexport and
# bench/diagram_memory.  For the export benchmarks' diagram of 10,000 and of
# 30,000 figures (as many connectors, all on one printed page) written to a
# scratch folder, it takes the peak resident memory (/usr/bin/time's
# maximum resident set size) of
#   open    diagram_memory open: the exporter's start and its Open of the
#           file (the colour screen, the editor's Open with the drawing
#           left out), and nothing else: what opening the diagram takes;
#   eps     tanoexport -T eps FILE OUT: the same Open and the whole print;
# the median of RUNS runs (5) of each, and of both on a diagram of one
# figure, which shows the program's own memory.  "held" is the resident
# memory diagram_memory reports once the Open is done and the file closed:
# the diagram held and nothing else (at most the peak of the open).
# "eps - held" is what the export adds to holding the diagram: at most
# 4 MiB (4096 KiB), whatever the document's size.  The exit status is 1
# when it is more.
set -eu
build=${1:?usage: export_memory.sh BUILD_DIR [RUNS]}
runs=${2:-5}
build=$(cd "$build" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/export-memory-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The median peak resident memory in KiB of RUNS runs of the command.
peak() {
    i=0
    : >"$scratch/peaks"
    while [ "$i" -lt "$runs" ]; do
        /usr/bin/time -f %M -o "$scratch/time" "$@" >/dev/null
        cat "$scratch/time" >>"$scratch/peaks"
        i=$((i + 1))
    done
    sort -n "$scratch/peaks" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

status=0
printf '%8s %10s %9s %9s %9s %10s %10s %10s\n' figures file_bytes held_KiB open_KiB eps_KiB eps-held eps-open \
    eps_bytes
for figures in 1 10000 30000; do
    file="$scratch/d$figures.tno"
    "$build/bench/diagram_memory" write "$figures" "$file"
    held=$("$build/bench/diagram_memory" open "$file" | sed -n 's/.*, \([0-9]*\) KiB resident$/\1/p')
    open=$(peak "$build/bench/diagram_memory" open "$file")
    eps=$(peak "$build/tanoexport" -T eps "$file" "$scratch/d$figures.eps")
    printf '%8d %10d %9d %9d %9d %10d %10d %10d\n' "$figures" "$(wc -c <"$file")" "$held" "$open" "$eps" \
        $((eps - held)) $((eps - open)) "$(wc -c <"$scratch/d$figures.eps")"
    [ $((eps - held)) -le 4096 ] || status=1
done
exit $status
