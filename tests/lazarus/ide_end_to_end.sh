#!/usr/bin/env bash
# The package in a real IDE under a virtual X server of its own: the IDE
# built by ide_build.sh opens a small project with a fresh user's stores;
# the source check (Ctrl+Alt+Shift+S) corrects a string literal through the
# library's spell dialog, the form check (Ctrl+Alt+Shift+F) a caption
# through its property checker, and the saved unit and form must match the
# expected bytes. Then one Undo in the designer takes the caption back and
# one Undo in the editor the source correction, and the files saved again
# must match the project as it was. Screenshots of the dialogs are kept in
# WORK/shots.
# Usage: ide_end_to_end.sh WORK LIBRARY PROJECT-DIR EXPECTED-DIR
set -uo pipefail
work=$1 library=$2 project=$3 expected=$4
ide=$work/ide
run=$work/run
export PATH=/usr/bin:/bin

fail() {
  echo "FAIL: $*" >&2
  if [[ -n ${DISPLAY:-} ]]; then
    import -window root "$run/shots/failure.png" 2>/dev/null &&
      echo "screen at the failure: $run/shots/failure.png" >&2
    echo "windows:" >&2
    xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | sed 's/^/  /' >&2
  fi
  exit 1
}

for tool in Xvfb xdotool import; do
  command -v $tool >/dev/null || fail "$tool is missing: install xvfb, xdotool and imagemagick (scripts/setup --tests)"
done
[[ -x $ide/lazarus/lazarus ]] || fail "no IDE in $ide: the lazarus_ide_build test builds it"

rm -rf "$run"
mkdir -p "$run/home" "$run/proj" "$run/shots"
cp "$project"/* "$run/proj/"
# The library as a user installs it beside the package: a link to the
# built one, whose dictionaries stay in its own folder.
ln -sf "$library" "$ide/package/liblexmend.so"

# A fresh user, and the library's own choice of dialogs (its X11 driver).
export HOME=$run/home XDG_CONFIG_HOME=$run/home/.config XDG_DATA_HOME=$run/home/.local/share
export XDG_CACHE_HOME=$run/home/.cache LEXMEND_REGISTRY_DIR=$run/home/registry
unset LEXMEND_UI LEXMEND_X11_PARENT
# The IDE looks for running instances of the same user in the temporary
# folder: an IDE of another build tree's run is none of ours.
export USER=lexmend-e2e-$$ TMPDIR=$run/tmp
mkdir -p "$TMPDIR"

cleanup() {
  [[ -n ${ide_pid:-} ]] && kill "$ide_pid" 2>/dev/null
  [[ -n ${x_pid:-} ]] && kill "$x_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

exec 3>"$run/display"
Xvfb -displayfd 3 -screen 0 1280x900x24 -dpi 96 -nolisten tcp >"$run/xvfb.log" 2>&1 &
x_pid=$!
exec 3>&-
for _ in $(seq 50); do
  [[ -s $run/display ]] && break
  sleep 0.1
done
[[ -s $run/display ]] || fail "Xvfb did not start: $(cat "$run/xvfb.log")"
export DISPLAY=:$(head -1 "$run/display")

# WAIT-FOR TITLE [SECONDS [NOT-ID]]: the id of a visible window named
# TITLE (a regular expression), other than NOT-ID.
wait_for() {
  local title=$1 seconds=${2:-20} not=${3:-none} id=""
  for _ in $(seq $((seconds * 5))); do
    id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | grep -vx "$not" | tail -1)
    [[ -n $id ]] && break
    sleep 0.2
  done
  echo "$id"
}
# GONE ID: waits until window ID is no longer visible.
gone() {
  for _ in $(seq 100); do
    xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
    sleep 0.2
  done
  fail "window $1 ($(xdotool getwindowname "$1" 2>/dev/null)) stayed up"
}
# KEYS WINDOW KEY...: focuses WINDOW (there is no window manager) and
# types the keys.
keys() {
  local w=$1
  shift
  xdotool windowfocus --sync "$w" 2>/dev/null || xdotool windowfocus "$w"
  sleep 0.3
  xdotool key --delay 80 "$@"
}
# CLICK WINDOW X Y: a click at X,Y of WINDOW.
click() {
  xdotool mousemove --sync --window "$1" "$2" "$3"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
}
shot() { import -window "$1" "$run/shots/$2.png" 2>/dev/null; }
same() { # FILE EXPECTED WHAT
  cmp -s "$1" "$2" || fail "$3: $1 differs from $2:
$(diff "$2" "$1")"
}
# SAVED FILE...: waits until each FILE was written after the stamp.
saved() {
  for f in "$@"; do
    for _ in $(seq 50); do
      [[ $f -nt $run/stamp ]] && break
      sleep 0.2
    done
    [[ $f -nt $run/stamp ]] || fail "the IDE did not save $f"
  done
  sleep 0.5
}

start=$SECONDS
cd "$run/proj"
"$ide/lazarus/lazarus" --pcp="$ide/config" project1.lpi </dev/null >"$run/ide.log" 2>&1 &
ide_pid=$!
editor=$(wait_for '^Source Editor$' 120)
[[ -n $editor ]] || fail "the IDE showed no source editor within 120 s (log: $run/ide.log)"
sleep 2
echo "IDE up after $((SECONDS - start)) s"

# The source check: the spell dialog offers "Wednesday" first; Enter
# changes the word to it.
keys "$editor" ctrl+alt+shift+s
spell=$(wait_for '^Spelling$')
[[ -n $spell ]] || fail "Ctrl+Alt+Shift+S showed no spell dialog"
sleep 1
shot "$spell" spell-dialog
keys "$spell" Return
done_box=$(wait_for '^Spelling$' 20 "$spell")
[[ -n $done_box ]] || fail "the source check did not end with its message"
shot "$done_box" spell-complete
keys "$done_box" Return
gone "$done_box"
touch "$run/stamp"
sleep 1
keys "$editor" ctrl+s
saved "$run/proj/unit1.pas"
same "$run/proj/unit1.pas" "$expected/unit1.pas" "the source check"

# The form check in the designer (F12 shows the form).
keys "$editor" F12
form=$(wait_for '^Form1$')
[[ -n $form ]] || fail "F12 showed no form designer"
sleep 1
keys "$form" ctrl+alt+shift+f
checker=$(wait_for '^Form1[.]Button1[.]Caption$')
[[ -n $checker ]] || fail "Ctrl+Alt+Shift+F did not offer Form1.Button1.Caption"
sleep 1
shot "$checker" property-checker
# Check (the fifth button) opens the spell dialog on the text.
click "$checker" 407 311
spell=$(wait_for '^Spelling$')
[[ -n $spell ]] || fail "Check showed no spell dialog"
sleep 1
shot "$spell" property-spell-dialog
keys "$spell" Return
sleep 1
shot "$checker" property-checked
click "$checker" 56 311
gone "$checker"
complete=$(wait_for '^Lexmend$')
[[ -n $complete ]] || fail "the form check did not end with its message"
keys "$complete" Return
gone "$complete"
touch "$run/stamp"
sleep 1
keys "$editor" ctrl+shift+s
saved "$run/proj/unit1.lfm"
same "$run/proj/unit1.lfm" "$expected/unit1.lfm" "the form check"
same "$run/proj/unit1.pas" "$expected/unit1.pas" "saving the form"

# One Undo in the designer takes the caption back.
keys "$form" ctrl+z
sleep 1
touch "$run/stamp"
sleep 1
keys "$editor" ctrl+shift+s
saved "$run/proj/unit1.lfm"
same "$run/proj/unit1.lfm" "$project/unit1.lfm" "Undo in the designer"

# One Undo in the editor takes the source correction back.
keys "$editor" ctrl+z
sleep 1
touch "$run/stamp"
sleep 1
keys "$editor" ctrl+s
saved "$run/proj/unit1.pas"
same "$run/proj/unit1.pas" "$project/unit1.pas" "Undo in the editor"
echo "passed in $((SECONDS - start)) s"
