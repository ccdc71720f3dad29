#!/bin/sh
# The suggestions benchmark: lexmend's GetSuggestions against two other
# spelling checkers on the same list of misspellings, in one run: the
# hand-written list with generated errors, the generated errors alone (with
# lexmend's accuracy by kind of error), the hand-written misspellings alone,
# and the held-out list. Each row gives top-1, top-5, any, time per word and
# peak memory.
#   bench/suggest_run.sh [BUILD_DIR]    (default: build-bench, configured here)
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build-bench}
sh "$here/suggest_setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEXMEND_BENCH=ON -DLEXMEND_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_suggest lexmend_cli american_dictionary \
    american_rank_dictionary >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/suggest_make_list.py" /usr/share/dict/american-english \
    "$here/suggest_misspellings.txt" 1000 --kinds >"$work/list.txt"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
grep -v '^#' "$here/suggest_misspellings.txt" | grep -c . | sed 's/^/hand-written misspellings: /'
# A registry store of its own, so that no user setting changes the result.
LEXMEND_REGISTRY_DIR="$work/registry" "$build/bin/bench_suggest" --list "$work/list.txt" \
    --misses "$build/suggest_misses.txt"
python3 "$here/suggest_compare.py" "$work/list.txt"
echo "generated errors alone, by kind (suggest_make_list.py's model of how people mistype):"
python3 "$here/suggest_make_list.py" /usr/share/dict/american-english /dev/null 1000 --kinds \
    >"$work/generated.txt"
LEXMEND_REGISTRY_DIR="$work/registry" "$build/bin/bench_suggest" --list "$work/generated.txt"
python3 "$here/suggest_compare.py" "$work/generated.txt"
echo "the hand-written misspellings alone:"
grep -v '^#' "$here/suggest_misspellings.txt" | grep . >"$work/hand.txt"
LEXMEND_REGISTRY_DIR="$work/registry" "$build/bin/bench_suggest" --list "$work/hand.txt"
python3 "$here/suggest_compare.py" "$work/hand.txt"
echo "the held-out misspellings (never used while tuning), first stage alone, then all:"
grep -v '^#' "$here/suggest_heldout.txt" | grep . >"$work/held.txt"
LEXMEND_REGISTRY_DIR="$work/registry" "$build/bin/bench_suggest" --list "$work/held.txt" --plain
LEXMEND_REGISTRY_DIR="$work/registry" "$build/bin/bench_suggest" --list "$work/held.txt"
python3 "$here/suggest_compare.py" "$work/held.txt"
echo "words lexmend did not put first: $build/suggest_misses.txt"
