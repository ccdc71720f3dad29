#!/bin/sh
# Installs what the suggestions benchmark compares with: two other spelling
# checkers and their American English word lists, from Debian's packages.
set -e
if command -v aspell >/dev/null 2>&1 && command -v hunspell >/dev/null 2>&1 &&
    [ -f /usr/share/hunspell/en_US.dic ]; then
    exit 0
fi
apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y aspell aspell-en hunspell hunspell-en-us
