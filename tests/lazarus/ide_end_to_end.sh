#!/usr/bin/env bash
# The package in a real IDE under a virtual X server of its own: the IDE
# built by ide_build.sh opens a small project with a fresh user's stores.
# The source check (Ctrl+Alt+Shift+S) corrects a string literal through
# the library's spell dialog; the Object Inspector the form's caption (its
# button) and a memo's lines (its context menu), and the form check
# (Ctrl+Alt+Shift+F) a button's caption, through the property checker.
# The saved unit and form must match the expected bytes. Then each Undo in
# the designer takes one check of a string back and one Undo in the editor
# the source correction, and the files saved again must match. Screenshots
# of the dialogs are kept in WORK/run/shots.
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

for tool in Xvfb xdotool import xprop xwininfo; do
  command -v $tool >/dev/null || fail "$tool is missing: install xvfb, xdotool, imagemagick and x11-utils (scripts/setup --tests)"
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

# SAVE KEY FILE...: saves with KEY in the source editor; each FILE must be
# written anew.
save() {
  local key=$1
  shift
  sleep 1
  touch "$run/stamp"
  sleep 1
  keys "$editor" "$key"
  saved "$@"
}
# ANSWER TITLE SHOT: the property checker for the property TITLE: Check
# (its fifth button) opens the spell dialog on the text, Enter there
# changes the word to the first suggestion, Accept takes the text.
answer() {
  local checker spell
  checker=$(wait_for "^$1\$")
  [[ -n $checker ]] || fail "the property checker did not offer $1"
  sleep 1
  shot "$checker" "$2"
  click "$checker" 407 311
  spell=$(wait_for '^Spelling$')
  [[ -n $spell ]] || fail "Check showed no spell dialog for $1"
  sleep 1
  shot "$spell" "$2-spelling"
  keys "$spell" Return
  gone "$spell"
  sleep 1
  click "$checker" 56 311
  gone "$checker"
}

# The IDE runs on a copy of the configuration, so that what it stores
# (window places, recent files) never reaches the next run.
cp -a "$ide/config" "$run/config"
start=$SECONDS
cd "$run/proj"
"$ide/lazarus/lazarus" --pcp="$run/config" project1.lpi </dev/null >"$run/ide.log" 2>&1 &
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
# The library's dialogs stand above the IDE's main window.
main=$(printf '0x%x' "$(xdotool search --onlyvisible --name '^Lazarus IDE v' | head -1)")
transient=$(xprop -id "$spell" WM_TRANSIENT_FOR)
[[ $transient == *" $main" ]] || fail "the spell dialog is not transient for the IDE's window $main: $transient"
keys "$spell" Return
done_box=$(wait_for '^Spelling$' 20 "$spell")
[[ -n $done_box ]] || fail "the source check did not end with its message"
shot "$done_box" spell-complete
keys "$done_box" Return
gone "$done_box"
save ctrl+s "$run/proj/unit1.pas"
same "$run/proj/unit1.pas" "$expected/unit1.pas" "the source check"

# The Object Inspector (F11) on the form in the designer (F12): the
# Caption row's button checks the form's caption.
keys "$editor" F12
form=$(wait_for '^Wednesdy report$')
[[ -n $form ]] || fail "F12 showed no form designer"
sleep 1
keys "$form" F11
inspector=$(wait_for '^Object Inspector$')
[[ -n $inspector ]] || fail "F11 showed no Object Inspector"
sleep 1
xdotool windowfocus --sync "$inspector"
click "$inspector" 50 562
sleep 1
shot "$inspector" inspector
click "$inspector" 205 562
answer Form1.Caption inspector-checker
# "Check spelling" (the first item of the row's context menu) on the
# memo's lines, found through the property filter.
click "$inspector" 90 82
sleep 1
click "$inspector" 145 179
xdotool type --delay 80 Lines
sleep 1
click "$inspector" 50 238
sleep 1
xdotool click 3
sleep 1.5
shot root inspector-menu
xdotool mousemove_relative --sync 60 12
sleep 0.3
xdotool click 1
answer Form1.Memo1.Lines inspector-list-checker

# The form check: the form's caption is right now; the button's is not.
keys "$form" ctrl+alt+shift+f
answer Form1.Button1.Caption form-checker
complete=$(wait_for '^Lexmend$')
[[ -n $complete ]] || fail "the form check did not end with its message"
keys "$complete" Return
gone "$complete"
save ctrl+shift+s "$run/proj/unit1.lfm"
same "$run/proj/unit1.lfm" "$expected/unit1.lfm" "the inspector and the form check"
same "$run/proj/unit1.pas" "$expected/unit1.pas" "saving the form"

# Undo in the designer: the first takes the form check back, the second
# the inspector's check of the caption; the designer cannot undo a list.
keys "$form" ctrl+z
save ctrl+shift+s "$run/proj/unit1.lfm"
same "$run/proj/unit1.lfm" "$expected/unit1-form-check-undone.lfm" "Undo of the form check"
keys "$form" ctrl+z
save ctrl+shift+s "$run/proj/unit1.lfm"
same "$run/proj/unit1.lfm" "$expected/unit1-undone.lfm" "Undo of the inspector's check"

# One Undo in the editor takes the source correction back.
keys "$editor" ctrl+z
save ctrl+s "$run/proj/unit1.pas"
same "$run/proj/unit1.pas" "$project/unit1.pas" "Undo in the editor"
echo "passed in $((SECONDS - start)) s"
