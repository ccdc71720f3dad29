#!/bin/bash
# The batch check against the checkers users would otherwise run on source
# code, on the same files in one run: the rtl folder of Debian's Free Pascal
# sources and its whole Pascal tree. Prints wall time, MB/s and peak memory
# (of the largest single process) for each, and the ratios.
#   bench/check_setup.sh && bench/check_compare.sh
# LEXMEND names the program (default build/bin/lexmend); LEXMEND_BENCH_DIR
# is where the set-up put cspell.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
lexmend=${LEXMEND:-$here/build/bin/lexmend}
prefix=${LEXMEND_BENCH_DIR:-$here/build-bench-check}
cspell=$prefix/cspell/node_modules/.bin/cspell
src=$(ls -d /usr/share/fpcsrc/*/ | head -1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cores=$(nproc)
# A registry store of its own: the first-run settings, nothing of the user's.
export LEXMEND_REGISTRY_DIR=$work/registry

list() { # the Pascal files of a folder, in name order
    find "$1" -type f \( -iname '*.pas' -o -iname '*.pp' -o -iname '*.inc' -o -iname '*.dpr' \
        -o -iname '*.lpr' \) | LC_ALL=C sort
}

# run NAME MB FILES COMMAND...: one timed run; prints a row and keeps the time.
declare -A seconds
run() {
    local name=$1 mb=$2 files=$3
    shift 3
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$work/out" 2>"$work/err" || true
    read -r wall kb < <(tail -n 1 "$work/time") || { echo "$name: failed" >&2; return; }
    local findings
    findings=$(wc -l <"$work/out")
    seconds[$name]=$wall
    printf '%-44s %6s files %8.2f s %8.1f MB/s %7.1f MB peak %8d lines\n' "$name" "$files" \
        "$wall" "$(echo "$mb / $wall" | bc -l)" "$(echo "$kb / 1024" | bc -l)" "$findings"
}

ratio() { # ratio A B: how many times faster A is than B
    printf '  %-40s %6.1f x\n' "$1 vs $2" "$(echo "${seconds[$2]} / ${seconds[$1]}" | bc -l)"
}

for set in rtl all; do
    if [ $set = rtl ]; then root=$src/rtl; else root=$src; fi
    list "$root" >"$work/files"
    files=$(wc -l <"$work/files")
    mb=$(tr '\n' '\0' <"$work/files" | du -cb --files0-from=- | tail -1 | cut -f1)
    mb=$(echo "$mb / 1000000" | bc -l)
    printf '\n== %s: %d files, %.1f MB\n' "$set" "$files" "$mb"
    mapfile -t paths <"$work/files"
    run "lexmend --no-suggestions --jobs 1 ($set)" "$mb" "$files" \
        "$lexmend" check --no-suggestions --jobs 1 "${paths[@]}"
    run "lexmend --no-suggestions --jobs $cores ($set)" "$mb" "$files" \
        "$lexmend" check --no-suggestions --jobs "$cores" "${paths[@]}"
    run "lexmend --jobs $cores ($set)" "$mb" "$files" \
        "$lexmend" check --jobs "$cores" "${paths[@]}"
    run "codespell ($set)" "$mb" "$files" codespell "${paths[@]}"
    if [ -x "$cspell" ]; then
        run "cspell 9.8.0 ($set)" "$mb" "$files" \
            "$cspell" lint --no-progress --no-summary --no-must-find-files --file-list "$work/files"
    fi
    ratio "lexmend --no-suggestions --jobs 1 ($set)" "codespell ($set)"
    ratio "lexmend --no-suggestions --jobs $cores ($set)" "codespell ($set)"
    if [ -x "$cspell" ]; then
        ratio "lexmend --no-suggestions --jobs $cores ($set)" "cspell 9.8.0 ($set)"
        ratio "lexmend --jobs $cores ($set)" "cspell 9.8.0 ($set)"
    fi
done
