#!/usr/bin/env bash
# Lexing throughput of the Pascal rule set on the Free Pascal and Lazarus
# sources (Debian's fpc-source and lazarus-src), and of the C++ rule set on
# the C++ library headers. Installs the source packages when they are
# missing, builds bench_tokenizer and runs it.
#
#   bench/tokenizer.sh [BUILD_DIR] [benchmark options...]
#
# Files whose lines do not come back from their token texts are listed on
# stderr before the timings.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
shift || true

if [ ! -d /usr/share/fpcsrc ] || [ ! -d /usr/lib/lazarus ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        fpc-source lazarus-src
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEXMEND_BENCH=ON \
    -DLEXMEND_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_tokenizer
"$build/bin/bench_tokenizer" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true "$@"
