#!/bin/bash
# The batch check against the checkers users would otherwise run on source
# code, on the same files in one run: the rtl folder of Debian's Free Pascal
# sources and its whole Pascal tree. Prints the median wall time of RUNS runs
# (hyperfine when installed, else /usr/bin/time), MB/s and peak memory (of
# the largest single process) for each, the ratios, and the load average
# before and after: figures taken on a busy machine say little.
#   bench/check_setup.sh && bench/check_compare.sh [RUNS]
# LEXMEND names the program (default build/bin/lexmend); LEXMEND_BENCH_DIR
# is where the set-up put cspell. codespell has no jobs option: on all
# cores it runs as xargs -P over batches of 20 files.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
lexmend=${LEXMEND:-$here/build/bin/lexmend}
prefix=${LEXMEND_BENCH_DIR:-$here/build-bench-check}
cspell=$prefix/cspell/node_modules/.bin/cspell
runs=${1:-5}
src=${LEXMEND_FPC_SRC:-$(ls -d /usr/share/fpcsrc/*/ | head -1)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cores=$(nproc)
# A registry store of its own: the first-run settings, nothing of the user's.
export LEXMEND_REGISTRY_DIR=$work/registry
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $cores cores"

list() { # the Pascal files of a folder, in name order
    find "$1" -type f \( -iname '*.pas' -o -iname '*.pp' -o -iname '*.inc' -o -iname '*.dpr' \
        -o -iname '*.lpr' \) | LC_ALL=C sort
}

# run NAME MB FILES COMMAND...: the median of the runs and the peak memory of
# one more; prints a row and keeps the time.
declare -A seconds
run() {
    local name=$1 mb=$2 files=$3
    shift 3
    local wall
    if command -v hyperfine >/dev/null 2>&1; then
        # A script runs the command: the whole tree's file list is longer
        # than one argument may be.
        { printf 'exec '; printf '%q ' "$@"; echo; } >"$work/command.sh"
        hyperfine -N -i -w 1 -r "$runs" --export-json "$work/h.json" "bash $work/command.sh" \
            >/dev/null 2>&1 || { echo "$name: failed" >&2; return; }
        wall=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' \
            "$work/h.json")
    fi
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$work/out" 2>"$work/err" || true
    read -r once kb < <(tail -n 1 "$work/time") || { echo "$name: failed" >&2; return; }
    wall=${wall:-$once}
    local findings
    findings=$(wc -l <"$work/out")
    seconds[$name]=$wall
    printf '%-52s %6s files %8.2f s %8.1f MB/s %7.1f MB peak %8d lines\n' "$name" "$files" \
        "$wall" "$(echo "$mb / $wall" | bc -l)" "$(echo "$kb / 1024" | bc -l)" "$findings"
}

ratio() { # ratio A B: how many times faster A is than B
    printf '  %-72s %6.2f x\n' "$1 vs $2" "$(echo "${seconds[$2]} / ${seconds[$1]}" | bc -l)"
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
    run "lexmend --jobs 1 ($set)" "$mb" "$files" \
        "$lexmend" check --jobs 1 "${paths[@]}"
    run "lexmend --no-suggestions --jobs $cores ($set)" "$mb" "$files" \
        "$lexmend" check --no-suggestions --jobs "$cores" "${paths[@]}"
    run "lexmend --jobs $cores ($set)" "$mb" "$files" \
        "$lexmend" check --jobs "$cores" "${paths[@]}"
    run "codespell ($set)" "$mb" "$files" codespell "${paths[@]}"
    run "codespell, xargs -P $cores ($set)" "$mb" "$files" \
        xargs -a "$work/files" -d '\n' -P "$cores" -n 20 codespell
    if [ -x "$cspell" ]; then
        run "cspell 9.8.0 ($set)" "$mb" "$files" \
            "$cspell" lint --no-progress --no-summary --no-must-find-files --file-list "$work/files"
    fi
    ratio "lexmend --no-suggestions --jobs 1 ($set)" "codespell ($set)"
    ratio "lexmend --jobs 1 ($set)" "codespell ($set)"
    ratio "lexmend --no-suggestions --jobs $cores ($set)" "codespell ($set)"
    ratio "lexmend --no-suggestions --jobs $cores ($set)" "codespell, xargs -P $cores ($set)"
    ratio "lexmend --jobs $cores ($set)" "codespell ($set)"
    ratio "lexmend --jobs $cores ($set)" "codespell, xargs -P $cores ($set)"
    if [ -x "$cspell" ]; then
        ratio "lexmend --no-suggestions --jobs $cores ($set)" "cspell 9.8.0 ($set)"
        ratio "lexmend --jobs $cores ($set)" "cspell 9.8.0 ($set)"
    fi
done
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
