#!/bin/sh
# Installs what the noise and recall benchmarks run on and compare with:
# Debian's Free Pascal and Lazarus sources and codespell.
set -e
if ! command -v codespell >/dev/null 2>&1 || [ ! -d /usr/share/fpcsrc ] ||
    ! ls -d /usr/lib/lazarus/*/lcl >/dev/null 2>&1; then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
        codespell fpc-source lazarus-src
fi
