#!/usr/bin/env bash
# Time of `lexmend check` on one long literal as it grows (1, 2, 4 and 8 MB,
# Pascal and C++, a misspelled word in every few, with escapes, format
# directives, doubled quotes and accelerators), the ratio of the 8 MB time to
# the 1 MB time less the start-up (8 when the run is linear, 64 when it is
# quadratic), `lexmend fix` with Change All over a 1 and a 4 MB line (one
# correction every ten bytes), a 50 MB line, and the peak memory for 5 MB of
# empty lines against the input size.
#
#   bench/long_literal.sh [BUILD_DIR]
#
# The inputs are generated in a temporary folder and removed afterwards.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
lexmend=$build/bin/lexmend
if [ ! -x "$lexmend" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" --target lexmend_cli american_dictionary
fi
command -v /usr/bin/time >/dev/null || {
    echo "long_literal.sh: install Debian's time package for the peak memory" >&2
    exit 2
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LEXMEND_REGISTRY_DIR=$work/registry HOME=$work/home XDG_DATA_HOME=$work/data \
    XDG_CONFIG_HOME=$work/config
mkdir -p "$LEXMEND_REGISTRY_DIR" "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"

# make FILE LANGUAGE BYTES: one statement holding one literal of BYTES.
make() {
    python3 - "$1" "$2" "$3" <<'EOF'
import random, sys
path, lang, size = sys.argv[1], sys.argv[2], int(sys.argv[3])
random.seed(7)
if lang == "pascal":
    words = ["wrold", "the", "doesn''t", "%d", "%0:s", "E&xit", "helo", "value", "of", "welcom"]
    open_, close = "S := '", "';\n"
else:
    words = ["wrold", "the", "\\n", "%lu", "\\x41", "E&xit", "helo", "value", "of", "welcom"]
    open_, close = 's = "', '";\n'
out, n = [], 0
while n < size:
    w = random.choice(words)
    out.append(w)
    n += len(w) + 1
with open(path, "w") as f:
    f.write(open_ + " ".join(out) + close)
EOF
}

# seconds FILE: wall time of one check, one worker, no suggestions.
seconds() {
    local start end
    start=$(date +%s.%N)
    "$lexmend" check --jobs 1 --no-suggestions "$1" >/dev/null || [ $? -eq 1 ]
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

# What a check costs before it reads a byte (start, dictionaries), taken off
# the times for the ratio.
printf "S := 'x';\n" >"$work/base.pas"
seconds "$work/base.pas" >/dev/null # the first run writes the first-run settings
base=$(seconds "$work/base.pas")
printf 'start-up: %.2f s\n' "$base"

for lang in pascal cpp; do
    ext=$([ $lang = pascal ] && echo pas || echo cpp)
    declare -A t=()
    for mb in 1 2 4 8; do
        make "$work/lit$mb.$ext" $lang $((mb * 1000000))
        t[$mb]=$(seconds "$work/lit$mb.$ext")
        printf '%-6s %2d MB literal: %6.2f s  %6.2f MB/s\n' $lang $mb "${t[$mb]}" \
            "$(echo "$mb / ${t[$mb]}" | bc -l)"
    done
    printf '%-6s 8 MB / 1 MB time ratio, start-up taken off: %.1f (linear 8, quadratic 64)\n' \
        $lang "$(echo "(${t[8]} - $base) / (${t[1]} - $base)" | bc -l)"
    rm -f "$work"/lit*.$ext
done

# fix with Change All at the first stop: every later occurrence in the line
# is a correction of its own.
printf 'click TlxSpellForm.btnChangeAll\nanswer ok\nkey Escape\n' >"$work/all.script"
declare -A f=()
for mb in 1 4; do
    python3 -c "open('$work/all$mb.pas', 'w').write(\"S := '\" + 'wrold the ' * ($mb * 100000) + \"';\\n\")"
    start=$(date +%s.%N)
    LEXMEND_UI=script:$work/all.script "$lexmend" fix "$work/all$mb.pas" >/dev/null
    end=$(date +%s.%N)
    f[$mb]=$(echo "$end - $start" | bc -l)
    printf 'fix    %d MB line, Change All (%d corrections): %.2f s\n' $mb $((mb * 100000)) "${f[$mb]}"
done
printf 'fix    4 MB / 1 MB time ratio: %.1f (linear 4, quadratic 16)\n' \
    "$(echo "${f[4]} / ${f[1]}" | bc -l)"

make "$work/lit50.cpp" cpp 50000000
printf 'cpp    50 MB line: %.2f s\n' "$(seconds "$work/lit50.cpp")"
rm -f "$work/lit50.cpp"

python3 -c "open('$work/empty.pas', 'w').write('\n' * 5000000)"
peak=$(/usr/bin/time -f %M "$lexmend" check --jobs 1 "$work/empty.pas" 2>&1 >/dev/null | tail -1)
printf 'empty lines: 5.0 MB input, peak memory %.1f MB (%.1f times the input)\n' \
    "$(echo "$peak / 1000" | bc -l)" "$(echo "$peak / 5000" | bc -l)"
