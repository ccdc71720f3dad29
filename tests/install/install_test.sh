#!/bin/sh
# Installs the build into a temporary prefix and uses it from there with the
# build tree out of reach (a private mount hides it): check, a scripted fix,
# a scripted ide, and a C host built with pkg-config.
# Usage: install_test.sh BUILD_DIR
set -eu
if [ "${1:-}" != "--hidden" ]; then
    build=$(cd "$1" && pwd)
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log"
    # Everything below runs where the build tree is an empty folder.
    unshare -m sh -c 'mount -t tmpfs none "$1" && exec sh "$2" --hidden "$3" "$1"' \
        _ "$build" "$0" "$tmp"
    exit $?
fi
tmp=$2
build=$3
prefix=$tmp/prefix
fail() { echo "install test: $*" >&2; exit 1; }
[ -z "$(ls -A "$build")" ] || fail "the build tree is still reachable"
work=$tmp/work
mkdir -p "$work" "$tmp/home"
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/config XDG_DATA_HOME=$tmp/home/data
export LEXMEND_REGISTRY_DIR=$tmp/home/registry
unset LEXMEND_UI
lexmend=$prefix/bin/lexmend
cd "$work"

# check
printf "unit Unit1;\ninterface\nconst\n  S = 'Helo wrold';\nimplementation\nend.\n" >Unit1.pas
status=0
"$lexmend" check --no-suggestions Unit1.pas >check.out 2>check.err || status=$?
[ "$status" = 1 ] || fail "check exited with $status: $(cat check.err)"
grep -q 'Unit1.pas:4:8: .*"Helo"' check.out || fail "check did not report Helo: $(cat check.out)"
grep -q '"wrold"' check.out || fail "check did not report wrold"

# a scripted fix
printf 'type TlxSpellForm.ReplaceWithEdit Hello\nclick TlxSpellForm.btnChange\ntype TlxSpellForm.ReplaceWithEdit world\nclick TlxSpellForm.btnChange\nanswer ok\nkey Escape\n' >fix.script
cp Unit1.pas Fix.pas
LEXMEND_UI=script:fix.script "$lexmend" fix Fix.pas >fix.out 2>&1 || fail "fix failed: $(cat fix.out)"
grep -q "S = 'Hello world';" Fix.pas || fail "fix did not correct the file: $(cat Fix.pas)"

# a scripted ide with an expert package
printf 'expect TlxSpellForm.NotFoundEdit Helo\ntype TlxSpellForm.ReplaceWithEdit Hello\nclick TlxSpellForm.btnChange\ntype TlxSpellForm.ReplaceWithEdit world\nclick TlxSpellForm.btnChange\nanswer ok\n' >ide.script
LEXMEND_UI=script:ide.script "$lexmend" ide --project P.dpr --run "Spell Check Source" Unit1.pas \
    >ide.out 2>&1 || fail "ide failed: $(cat ide.out)"
grep -q "S = 'Hello world';" Unit1.pas || fail "ide did not correct the unit: $(cat Unit1.pas)"

# nothing was written into the installation
made=$(find "$prefix" -newer "$tmp/install.log" -type f)
[ -z "$made" ] || fail "files were made in the installation: $made"
ls "$XDG_DATA_HOME/lexmend/Dict/" | grep -q '\.zvu$' || fail "no custom dictionary in the user's data folder"

# a host built against the installed library with pkg-config
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig:$prefix/share/pkgconfig
for d in "$prefix"/lib/*/pkgconfig; do PKG_CONFIG_PATH=$PKG_CONFIG_PATH:$d; done
printf '#include <lexmend.h>\n#include <stdio.h>\nint main(void) { printf("%%08x\\n", (unsigned)version()); return 0; }\n' >host.c
# shellcheck disable=SC2046,SC2086
${LEXMEND_HOST_CC:-cc} -o host host.c $(pkg-config --cflags --libs lexmend) ||
    fail "the host did not build with pkg-config"
[ "$(./host)" = "01010000" ] || fail "the host did not call the library"

# the man page
man=$(find "$prefix/share/man" -name 'lexmend.1*' | head -n 1)
[ -n "$man" ] || fail "no man page lexmend(1)"
grep -q '^\.TH LEXMEND 1' "$man" || fail "the man page has no title line"
echo "install test: ok"
