#!/bin/sh
# Writes the commonness side file of a main dictionary: every word of the
# graded word lists given (smallest first) with the number of the first list
# that holds it, one "word<TAB>rank" a line, in byte order.
#   MakeRankFile.sh OUTPUT LIST...
set -e
out=$1
shift
rank=0
for list in "$@"; do
    rank=$((rank + 1))
    [ -f "$list" ] && awk -v r="$rank" '{ print $0 "\t" r }' "$list"
done | LC_ALL=C sort -t "$(printf '\t')" -k1,1 -k2,2n -s | awk -F '\t' '$1 != last { print; last = $1 }' >"$out.tmp"
mv "$out.tmp" "$out"
