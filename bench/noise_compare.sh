#!/bin/bash
# Noise of the batch check against codespell on real code, in one run:
# Debian's Lazarus sources (all of them, and the lcl folder alone) and Free
# Pascal sources. For each tree: the files lexmend checks, their lines, and
# the findings per 1,000 lines of lexmend check (strings, and strings with
# comments, in the default code profile) and of codespell on the same files;
# then the ratio of lexmend's findings with comments to codespell's (target:
# at most 3), and the time of check --no-suggestions on the rtl folder with
# and without the vocabulary pass (target: at most 20% more).
#   bench/noise_setup.sh && bench/noise_compare.sh
# LEXMEND names the program (default build/bin/lexmend).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
lexmend=${LEXMEND:-$here/build/bin/lexmend}
lazarus=$(ls -d /usr/lib/lazarus/*/ | head -1)
fpc=$(ls -d /usr/share/fpcsrc/*/ | head -1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cores=$(nproc)
export LEXMEND_REGISTRY_DIR=$work/registry

list() { # the files lexmend checks in a folder, in name order
    find "$1" -type f \( -iname '*.pas' -o -iname '*.pp' -o -iname '*.inc' -o -iname '*.dpr' \
        -o -iname '*.lpr' -o -iname '*.dpk' -o -iname '*.c' -o -iname '*.cc' -o -iname '*.cpp' \
        -o -iname '*.cxx' -o -iname '*.h' -o -iname '*.hh' -o -iname '*.hpp' \) | LC_ALL=C sort
}
per1000() { echo "scale=2; 1000 * $1 / $2" | bc -l; }

printf '%-10s %6s %9s | %-22s %-22s %-22s | %s\n' tree files lines \
    "lexmend strings" "lexmend +comments" "codespell" "+comments/codespell"
for tree in lazarus lcl fpc; do
    case $tree in
    lazarus) root=$lazarus ;;
    lcl) root=$lazarus/lcl ;;
    fpc) root=$fpc ;;
    esac
    list "$root" >"$work/files"
    mapfile -t paths <"$work/files"
    files=${#paths[@]}
    lines=$(tr '\n' '\0' <"$work/files" | xargs -0 cat | wc -l)
    "$lexmend" check --no-suggestions --jobs "$cores" "${paths[@]}" >"$work/s" 2>/dev/null || true
    "$lexmend" check --no-suggestions --comments --jobs "$cores" "${paths[@]}" >"$work/c" \
        2>/dev/null || true
    tr '\n' '\0' <"$work/files" | xargs -0 -n 500 codespell >>"$work/cs" 2>/dev/null || true
    s=$(wc -l <"$work/s")
    c=$(wc -l <"$work/c")
    k=$(wc -l <"$work/cs")
    printf '%-10s %6d %9d | %7d (%6s /1000) %7d (%6s /1000) %7d (%6s /1000) | %5.2f\n' \
        "$tree" "$files" "$lines" "$s" "$(per1000 "$s" "$lines")" "$c" "$(per1000 "$c" "$lines")" \
        "$k" "$(per1000 "$k" "$lines")" "$(echo "$c / $k" | bc -l)"
    if [ "$tree" = lcl ] && [ -n "${LEXMEND_NOISE_SAMPLE:-}" ]; then
        # 50 random findings with comments, for judging by hand.
        shuf -n 50 --random-source=<(yes) "$work/c" >"$LEXMEND_NOISE_SAMPLE"
    fi
    rm -f "$work/s" "$work/c" "$work/cs"
done

# What the run's vocabulary costs: check --no-suggestions on rtl in the code
# profile, with it and without it (LEXMEND_VOCABULARY=off: each file knows
# only its own identifiers).
list "$fpc/rtl" >"$work/files"
mapfile -t paths <"$work/files"
best() { # the best of three wall times of the command
    local b=""
    for _ in 1 2 3; do
        local t0 t1
        t0=$(date +%s.%N)
        "$@" >/dev/null 2>&1 || true
        t1=$(date +%s.%N)
        local t
        t=$(echo "$t1 - $t0" | bc -l)
        if [ -z "$b" ] || (($(echo "$t < $b" | bc -l))); then b=$t; fi
    done
    echo "$b"
}
with=$(best "$lexmend" check --no-suggestions --jobs "$cores" "${paths[@]}")
without=$(LEXMEND_VOCABULARY=off best "$lexmend" check --no-suggestions --jobs "$cores" \
    "${paths[@]}")
spell=$(best codespell "${paths[@]}")
printf '\nrtl, %d files, check --no-suggestions --jobs %d: %.2f s with the vocabulary pass, %.2f s without (+%.0f%%); codespell %.2f s (%.1f x slower)\n' \
    "${#paths[@]}" "$cores" "$with" "$without" "$(echo "100 * ($with - $without) / $without" | bc -l)" \
    "$spell" "$(echo "$spell / $with" | bc -l)"
