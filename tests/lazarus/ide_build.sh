#!/usr/bin/env bash
# Builds a Lazarus IDE with the package, once per build tree: a private copy
# of the installed Lazarus tree and a private configuration (WORK/config),
# so that nothing of the system's Lazarus changes. A later run reuses the
# copy; lazbuild then recompiles only what changed (seconds).
# Usage: ide_build.sh WORK PACKAGE-DIR FPC UNITS-TRIPLET
set -euo pipefail
work=$1 package=$2 fpc=$3 triplet=$4
packages="lazarus-ide-gtk2 lcl-gtk2 lcl-units lazarus-src lcl-utils"
tree=$(ls -d /usr/lib/lazarus/[0-9]* 2>/dev/null | head -1 || true)
if ! command -v lazbuild >/dev/null || [[ -z $tree ]] || [[ ! -f $tree/lcl/units/$triplet/gtk2/interfaces.ppu ]]; then
  echo "lazbuild, the Lazarus tree or its GTK2 units are missing: install $packages (scripts/setup --tests)" >&2
  exit 1
fi
version=$(dpkg-query -W -f='${Version}' lazarus-ide-2.2 2>/dev/null || echo "${tree##*/}")
fpc_version=$("$fpc" -iV)

mkdir -p "$work/config" "$work/tmp" "$work/fppkg/config"
if [[ ! -f $work/lazarus/.copied ]]; then
  rm -rf "$work/lazarus"
  cp -a "$tree" "$work/lazarus"
  # The tree's own link into the alternatives system would lead back to it.
  rm -f "$work/lazarus/lazarus"
  touch "$work/lazarus/.copied"
fi
mkdir -p "$work/package"
cp -a "$package"/*.pas "$package"/*.lrs "$package"/*.lpk "$work/package/"

# Debian's fppkg set-up points at /usr/local, where no RTL is: the IDE
# would say so in a dialog at every start.
cat >"$work/fppkg.cfg" <<EOF
[Global]
ConfigVersion=5
CompilerConfig=default
FPMakeCompilerConfig=default
CompilerConfigDir=$work/fppkg/config/
LocalRepository=$work/fppkg/
BuildDir=$work/fppkg/build/
ArchivesDir=$work/fppkg/archives/
RemoteMirrors=https://www.freepascal.org/repository/mirrors.xml
RemoteRepository=auto

[Repository]
Name=fpc
Description=Packages installed with the compiler
Path=/usr/lib/$(gcc -dumpmachine)/fpc/{CompilerVersion}/
Prefix=/usr/
EOF
cat >"$work/fppkg/config/default" <<EOF
[Defaults]
ConfigVersion=5
GlobalPrefix=/usr/
LocalPrefix=$work/fppkg/
GlobalInstallDir=/usr/lib/$(gcc -dumpmachine)/fpc/{CompilerVersion}/
LocalInstallDir=$work/fppkg/lib/fpc/{CompilerVersion}/
Compiler=$fpc
OS=linux
CPU=${triplet%%-*}
Version=$fpc_version
EOF
# The version string keeps the IDE from offering to convert the
# configuration; the debugger entry from asking for one; each IDE started
# with it is an instance of its own.
cat >"$work/config/environmentoptions.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<CONFIG>
  <EnvironmentOptions>
    <Version Value="110" Lazarus="$version"/>
    <LazarusDirectory Value="$work/lazarus/"/>
    <CompilerFilename Value="$fpc"/>
    <FPCSourceDirectory Value="/usr/share/fpcsrc/\$(FPCVER)/"/>
    <MakeFilename Value="/usr/bin/make"/>
    <TestBuildDirectory Value="$work/tmp/"/>
    <FppkgConfigFile Value="$work/fppkg.cfg"/>
    <MultipleInstances Value="AlwaysStartNew"/>
    <Debugger>
      <Configs>
        <Config ConfigName="gdb" ConfigClass="TGDBMIDebugger" DebuggerFilename="/usr/bin/gdb" Active="True"/>
      </Configs>
    </Debugger>
  </EnvironmentOptions>
</CONFIG>
EOF

log=$work/lazbuild.log
if ! lazbuild --pcp="$work/config" --lazarusdir="$work/lazarus" \
       --add-package "$work/package/lexmend_lazarus.lpk" --build-ide= >"$log" 2>&1; then
  grep -E 'Error|Fatal' "$log" >&2 || tail -20 "$log" >&2
  echo "lazbuild could not build the IDE with the package (log: $log)" >&2
  exit 1
fi
if [[ ! -x $work/lazarus/lazarus ]]; then
  echo "lazbuild left no IDE in $work/lazarus (log: $log)" >&2
  exit 1
fi
echo "IDE with the package: $work/lazarus/lazarus"
