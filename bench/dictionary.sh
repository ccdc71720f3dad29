#!/bin/sh
# Builds and runs the dictionary benchmark: IsWord on American.zvm (known and
# unknown words, in random order) and compiling American.zvm from Debian's
# wamerican list. Usage: bench/dictionary.sh [BUILD_DIR]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
if [ ! -f /usr/share/dict/american-english ]; then
    echo "needs Debian's wamerican: apt-get install wamerican" >&2
    exit 1
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEXMEND_BENCH=ON >/dev/null
cmake --build "$build" --target american_dictionary bench_dictionary
ls -l "$build/bin/American.zvm"
"$build/bin/bench_dictionary" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
