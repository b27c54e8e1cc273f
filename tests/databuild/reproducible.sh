#!/bin/sh
# Builds the default data once more, in another process, and compares it byte for byte with the
# default data the tests use: the same sources give the same files, whatever the order in which
# the parts of the build end or the seed of any hash table.
# usage: reproducible.sh <zephalon-databuild> <built default data>
set -u
builder=$1
first=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -d "$first/interlinear" ] || { echo "no default data at $first"; exit 1; }
"$builder" --out "$work/second" --quiet > "$work/log.txt" 2>&1 || { cat "$work/log.txt"; exit 1; }
if ! diff -r "$first" "$work/second" > "$work/diff.txt"; then
    echo "two builds of the same sources differ:"
    head -n 20 "$work/diff.txt"
    exit 1
fi
echo "ok: $(find "$first" -type f | wc -l) files alike"
