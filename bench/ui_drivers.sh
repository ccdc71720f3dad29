#!/usr/bin/env bash
# Time to the first window and memory of the X11 driver against the
# terminal driver: `lexmend fix` on a one-word unit, RUNS times each, under
# a virtual X server of its own (Xvfb) and in a detached tmux session. The
# first window is the spell dialog: found by its title on X, by its text on
# the terminal. Memory is the process's resident size when the dialog is up
# and its peak over the run.
#
#   bench/ui_drivers.sh [BUILD_DIR] [RUNS]
#
# Needs xvfb, xdotool and tmux (scripts/setup --tests).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-10}
program=$build/bin/lexmend
[ -x "$program" ] || { echo "no $program: build first (cmake --build $build)" >&2; exit 1; }
[ -f "$build/bin/liblexmend_x11.so" ] || { echo "no X11 driver in $build/bin" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    tmux kill-session -t "lxbench$$" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export LEXMEND_REGISTRY_DIR=$work/registry
mkdir -p "$LEXMEND_REGISTRY_DIR"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
display=:$(head -n1 "$work/display")

now_ms() { echo $(($(date +%s%N) / 1000000)); }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
unit() { printf "unit One;\n\nconst\n  A = 'Hello and welcom here';\n\nend.\n" >"$work/One.pas"; }

# The lexmend process below a wrapper (time, sh), once it exists.
child_pid() {
    local pid
    for _ in $(seq 200); do
        pid=$(pgrep -n -f "^$program fix" || true)
        [ -n "$pid" ] && { echo "$pid"; return; }
        sleep 0.005
    done
    echo 0
}

x11_run() {
    unit
    local start pid first rss
    start=$(now_ms)
    DISPLAY=$display /usr/bin/time -f "%M" -o "$work/peak" \
        "$program" fix --ui x11 "$work/One.pas" </dev/null >/dev/null 2>&1 &
    local wrapper=$!
    pid=$(child_pid)
    until DISPLAY=$display xdotool search --onlyvisible --name '^Spelling$' >/dev/null 2>&1; do
        sleep 0.002
        [ $(($(now_ms) - start)) -gt 15000 ] && { echo "x11: no window" >&2; exit 1; }
    done
    first=$(($(now_ms) - start))
    rss=$(rss_kb "$pid")
    DISPLAY=$display xdotool key alt+h
    sleep 0.3
    DISPLAY=$display xdotool key Return
    sleep 0.2
    DISPLAY=$display xdotool key Escape
    wait "$wrapper" || true
    echo "$first $rss $(cat "$work/peak")"
}

terminal_run() {
    unit
    local start pid first rss session=lxbench$$
    start=$(now_ms)
    tmux new-session -d -s "$session" -x 100 -y 30 \
        "/usr/bin/time -f %M -o $work/peak $program fix $work/One.pas"
    pid=$(child_pid)
    until tmux capture-pane -p -t "$session" 2>/dev/null | grep -q "Not Found:"; do
        sleep 0.002
        [ $(($(now_ms) - start)) -gt 15000 ] && { echo "terminal: no dialog" >&2; exit 1; }
    done
    first=$(($(now_ms) - start))
    rss=$(rss_kb "$pid")
    tmux send-keys -t "$session" M-h
    sleep 0.3
    tmux send-keys -t "$session" Enter
    sleep 0.2
    tmux send-keys -t "$session" Escape
    for _ in $(seq 200); do tmux has-session -t "$session" 2>/dev/null || break; sleep 0.05; done
    tmux kill-session -t "$session" 2>/dev/null || true
    echo "$first $rss $(cat "$work/peak" 2>/dev/null || echo 0)"
}

report() {
    local name=$1 file=$2
    printf "%-9s first window %6s ms   RSS at the window %7s KiB   peak RSS %7s KiB\n" "$name" \
        "$(cut -d' ' -f1 "$file" | median)" "$(cut -d' ' -f2 "$file" | median)" \
        "$(cut -d' ' -f3 "$file" | median)"
}

: >"$work/x11"
: >"$work/terminal"
for _ in $(seq "$runs"); do
    x11_run >>"$work/x11"
    terminal_run >>"$work/terminal"
done
echo "lexmend fix, median of $runs runs:"
report x11 "$work/x11"
report terminal "$work/terminal"
x=$(cut -d' ' -f2 "$work/x11" | median)
t=$(cut -d' ' -f2 "$work/terminal" | median)
echo "X11 driver memory over the terminal driver: $(awk -v x="$x" -v t="$t" 'BEGIN {print x - t}') KiB"
