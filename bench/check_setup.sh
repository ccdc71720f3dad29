#!/bin/sh
# Installs what the check benchmark runs on and compares with: Debian's Free
# Pascal sources, codespell and GNU time from Debian's packages, and cspell
# 9.8.0 from npm into a folder of its own (default build-bench-check/ in the
# repository; nothing of it is committed).
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
prefix=${LEXMEND_BENCH_DIR:-$here/build-bench-check}
if ! command -v codespell >/dev/null 2>&1 || [ ! -d /usr/share/fpcsrc ] || [ ! -x /usr/bin/time ]; then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y codespell fpc-source time
fi
if [ ! -x "$prefix/cspell/node_modules/.bin/cspell" ]; then
    mkdir -p "$prefix/cspell"
    npm install --prefix "$prefix/cspell" --no-audit --no-fund cspell@9.8.0
fi
