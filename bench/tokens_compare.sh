#!/usr/bin/env bash
# Byte-for-byte check that a change of the lexer keeps its tokens: records a
# digest of `lexmend tokens` for every source file of the Pascal and C++
# trees, and of the whole `check --no-suggestions --comments` output of the
# Pascal run-time library, then compares a later build against the record.
#
#   bench/tokens_compare.sh record LEXMEND RECORD_DIR
#   bench/tokens_compare.sh compare LEXMEND RECORD_DIR
#
# LEXMEND is the program to run (keep a copy of the recording build to diff
# a file that differs). The trees: the Free Pascal rtl, the Lazarus LCL and
# the C++ library headers, when installed; LEXMEND_COMPARE_TREES overrides
# them as "lang:folder lang:folder ...".
set -euo pipefail

mode=${1:?record or compare}
lexmend=$(realpath "${2:?the lexmend program}")
dir=${3:?a folder for the record}
jobs=${LEXMEND_COMPARE_JOBS:-8}

trees=${LEXMEND_COMPARE_TREES:-}
if [ -z "$trees" ]; then
    for t in pascal:/usr/share/fpcsrc/3.2.2/rtl pascal:/usr/lib/lazarus/2.2.6/lcl cpp:/usr/include/c++/12; do
        [ -d "${t#*:}" ] && trees="$trees $t"
    done
fi

mkdir -p "$dir"
out=$dir
[ "$mode" = compare ] && out=$(mktemp -d)

digest_tree() { # lang folder file
    local lang=$1 root=$2
    find "$root" -type f | LC_ALL=C sort | xargs -d '\n' -P "$jobs" -n 64 sh -c '
        lexmend=$1; lang=$2; shift 2
        for f; do
            printf "%s %s\n" "$("$lexmend" tokens --lang "$lang" "$f" 2>&1 | md5sum | cut -c1-32)" "$f"
        done' sh "$lexmend" "$lang" | LC_ALL=C sort -k2
}

status=0
for t in $trees; do
    lang=${t%%:*}
    root=${t#*:}
    name=$(echo "$root" | tr / _)
    digest_tree "$lang" "$root" >"$out/tokens$name.md5"
    if [ "$mode" = compare ]; then
        if cmp -s "$dir/tokens$name.md5" "$out/tokens$name.md5"; then
            echo "same tokens: $root ($(wc -l <"$out/tokens$name.md5") files)"
        else
            echo "TOKENS DIFFER: $root"
            diff "$dir/tokens$name.md5" "$out/tokens$name.md5" | head -20
            status=1
        fi
    fi
done

rtl=/usr/share/fpcsrc/3.2.2/rtl
if [ -d "$rtl" ]; then
    "$lexmend" check --no-suggestions --comments --jobs "$jobs" "$rtl" >"$out/check.txt" 2>&1 || true
    if [ "$mode" = compare ]; then
        if cmp -s "$dir/check.txt" "$out/check.txt"; then
            echo "same check output: $rtl ($(wc -l <"$out/check.txt") lines)"
        else
            echo "CHECK OUTPUT DIFFERS: $rtl"
            diff "$dir/check.txt" "$out/check.txt" | head -20
            status=1
        fi
    fi
fi
[ "$mode" = compare ] && rm -rf "$out"
exit $status
