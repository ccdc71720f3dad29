#!/bin/sh
# The suggestions benchmark: lexmend's GetSuggestions against two other
# spelling checkers on the same list of misspellings, in one run, then on the
# hand-written misspellings alone.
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
    "$here/suggest_misspellings.txt" 1000 >"$work/list.txt"
grep -v '^#' "$here/suggest_misspellings.txt" | grep -c . | sed 's/^/hand-written misspellings: /'
# A registry store of its own, so that no user setting changes the result.
LEXMEND_REGISTRY_DIR="$work/registry" "$build/bin/bench_suggest" --list "$work/list.txt" \
    --misses "$build/suggest_misses.txt"
python3 "$here/suggest_compare.py" "$work/list.txt"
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
