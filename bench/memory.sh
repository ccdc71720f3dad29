#!/usr/bin/env bash
# Peak memory of `lexmend check` against what it may take: twice the largest
# file checked, plus the dictionaries at their full size (every main
# dictionary in the program's folder, which a run may map, and the ranks of
# the suggestions when it suggests), plus the program itself: what a check
# of a one-line unit holds besides its dictionaries' pages (its code and
# libraries, its tables; sampled from /proc, the largest of five runs).
#
#   bench/memory.sh [BUILD_DIR] [REAL_DIR] [TREE...]
#
# Kinds of file, each of 1, 5 and 20 MB:
#   unit   a generated Pascal unit that reads like real code: routines,
#          comments, string literals of plain English with a slip in one
#          literal of eight
#   dense  a generated unit with a misspelt word on every line
#   real   the Pascal files of REAL_DIR (default: Debian's Free Pascal rtl,
#          when installed) put one after another, as one large include file
# Each is checked with suggestions, without, and with comments, on one job
# and on four; then whole trees (REAL_DIR and each TREE; a TREE ending in
# /c++/... is checked as C++) on one job and on all cores, where the run
# also holds the vocabulary of every file. With several jobs the figure is
# the largest process of the run (/usr/bin/time reports the peak of the
# program and of each worker). The figure above a 64 KB run of the same
# kind, as a ratio to the file, is shown beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
real=${2:-/usr/share/fpcsrc/3.2.2/rtl}
lexmend="$build/bin/lexmend"
[[ -x "$lexmend" ]] || {
    echo "memory.sh: build lexmend first ($lexmend not found)" >&2
    exit 2
}
command -v /usr/bin/time >/dev/null || {
    echo "memory.sh: install Debian's time package (scripts/setup --tests) for the peak memory" >&2
    exit 2
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" "$real" <<'EOF'
import os, sys, random
work, real = sys.argv[1], sys.argv[2]
rng = random.Random(22)
words = ("the value was not found in the list of open files please check that "
         "every name is spelled the way the program expects before you save "
         "changes to this document could not be written because another "
         "process holds the lock on it try again later when the work is done "
         "select a folder where the new settings should be stored and press "
         "continue to accept them or cancel to leave everything as it was").split()
def slip(w):
    # A word of our own with one of our own slips: neighbours exchanged,
    # a letter left out or doubled.
    if len(w) < 4:
        w = "because"
    i = rng.randrange(1, len(w) - 1)
    k = rng.randrange(3)
    if k == 0:
        return w[:i] + w[i + 1] + w[i] + w[i + 2:]
    if k == 1:
        return w[:i] + w[i + 1:]
    return w[:i] + w[i] + w[i:]
def sentence(n, slips):
    s = [rng.choice(words) for _ in range(n)]
    for _ in range(slips):
        j = rng.randrange(n)
        s[j] = slip(s[j])
    return " ".join(s).capitalize()
def unit(size, dense):
    out = ["unit Generated;", "", "interface", "", "implementation", ""]
    total = 0
    r = 0
    while total < size:
        lines = ["{ %s. }" % sentence(10, 0), "procedure Routine%d(const AName: string);" % r,
                 "var", "  Count: Integer;", "begin"]
        for k in range(6):
            slips = 1 if dense or rng.randrange(8) == 0 else 0
            lines.append("  ShowMessage('%s.' + AName);" % sentence(8, slips))
            lines.append("  Count := Count + %d; // %s" % (k, sentence(5, 0)))
        lines += ["end;", ""]
        total += sum(len(l) + 1 for l in lines)
        out += lines
        r += 1
    out.append("end.")
    return ("\n".join(out) + "\n").encode()
def real_text(size):
    parts, total = [], 0
    for folder, _, names in sorted(os.walk(real)):
        for name in sorted(names):
            if name.endswith((".pp", ".pas", ".inc")):
                data = open(os.path.join(folder, name), "rb").read()
                if b"\0" in data[:8192]:
                    continue
                parts.append(data)
                total += len(data)
                if total >= size:
                    return b"".join(parts)[:size]
    return None
mb = 1 << 20
for kind in ("unit", "dense", "real"):
    for label, size in (("base", 64 << 10), ("1", mb), ("5", 5 * mb), ("20", 20 * mb)):
        data = unit(size, kind == "dense") if kind != "real" else real_text(size)
        if data is None:
            break
        ext = "inc" if kind == "real" else "pas"
        open(os.path.join(work, "%s-%s.%s" % (kind, label, ext)), "wb").write(data)
EOF

peak() { # options... file: the peak resident set in KB
    { /usr/bin/time -f %M "$lexmend" check "$@" 2>&1 >/dev/null || true; } | tail -1
}
# The program's own: a check of a small unit whose literals make the run do
# all it does (a far-word test, a text in another language), its
# dictionaries' pages left out (they count at their full size below).
printf "unit one;\ninterface\nconst S = 'zqxjkvw wrold';\n  T = 'le fichier est introuvable dans le dossier';\nimplementation\nend.\n" >"$work/one.pas"
printf 'const char* s = "zqxjkvw wrold";\nconst char* t = "le fichier est introuvable dans le dossier";\n' >"$work/one.cpp"
own() { # file [options...]: KB
    python3 - "$lexmend" "$@" <<'EOF'
import re, subprocess, sys, time
best = 0
for _ in range(5):
    p = subprocess.Popen([sys.argv[1], "check", "--jobs", "1"] + sys.argv[3:] + [sys.argv[2]],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while p.poll() is None:
        try:
            smaps = open("/proc/%d/smaps" % p.pid).read()
        except OSError:
            break
        kb, name = 0, ""
        for line in smaps.splitlines():
            if re.match(r"[0-9a-f]+-[0-9a-f]+ ", line):
                fields = line.split()
                name = fields[5] if len(fields) > 5 else ""
            elif line.startswith("Rss:") and not name.endswith((".zvm", ".rank")):
                kb += int(line.split()[1])
        best = max(best, kb)
        time.sleep(0.0005)
print(best)
EOF
}
bin=$(dirname "$lexmend")
mains=$(cat "$bin"/*.zvm | wc -c)
ranks=$(cat "$bin"/*.rank 2>/dev/null | wc -c)
declare -A own_kb
own_kb[pas]=$(own "$work/one.pas")
own_kb[pas--no-suggestions]=$(own "$work/one.pas" --no-suggestions)
own_kb[cpp]=$(own "$work/one.cpp" --lang cpp)
own_kb[cpp--no-suggestions]=$(own "$work/one.cpp" --no-suggestions --lang cpp)
# allowed options... largest: the KB a run with these options may take.
allowed() {
    local largest=${@: -1} options=" $* " dictionaries=$mains suggest="" lang=pas
    if [[ $options == *" --no-suggestions "* ]]; then
        suggest=--no-suggestions
    else
        dictionaries=$((mains + ranks))
    fi
    [[ $options == *" --lang cpp "* ]] && lang=cpp
    echo $((${own_kb[$lang$suggest]} + dictionaries / 1024 + 2 * largest / 1024))
}
awk -v p="${own_kb[pas]}" -v q="${own_kb[pas--no-suggestions]}" -v c="${own_kb[cpp]}" \
    -v d="${own_kb[cpp--no-suggestions]}" -v m="$mains" -v r="$ranks" 'BEGIN {
    printf "the program: %.1f MB (Pascal), %.1f MB (Pascal, no suggestions), %.1f MB (C++),", p / 1024, q / 1024, c / 1024
    printf " %.1f MB (C++, no suggestions)\n", d / 1024
    printf "main dictionaries %.1f MB, suggestion ranks %.1f MB\n\n", m / 1048576, r / 1048576 }'
printf '%-6s %-16s %4s %6s %9s %9s %9s %6s\n' kind options jobs MB peak_MB allowed base_MB ratio
for kind in unit dense real; do
    base_file=$(ls "$work/$kind-base".* 2>/dev/null || true)
    [[ -n "$base_file" ]] || {
        echo "($kind: $real holds too little Pascal source, skipped)"
        continue
    }
    for options in "" "--no-suggestions" "--comments"; do
        for jobs in 1 4; do
            # Several jobs: two copies, so that the run sets up and forks
            # its workers as the large file's run does.
            if ((jobs > 1)); then
                mkdir -p "$work/$kind-pair"
                cp "$base_file" "$work/$kind-pair/a.${base_file##*.}"
                cp "$base_file" "$work/$kind-pair/b.${base_file##*.}"
                base=$(peak $options --jobs "$jobs" "$work/$kind-pair")
            else
                base=$(peak $options --jobs "$jobs" "$base_file")
            fi
            for size in 1 5 20; do
                file=$(ls "$work/$kind-$size".* 2>/dev/null || true)
                [[ -n "$file" ]] || continue
                bytes=$(stat -c %s "$file")
                kb=$(peak $options --jobs "$jobs" "$file")
                awk -v k="$kind" -v o="${options:-default}" -v j="$jobs" -v s="$size" \
                    -v b="$bytes" -v p="$kb" -v base="$base" -v a="$(allowed $options "$bytes")" 'BEGIN {
                    ratio = (p - base) * 1024 / b
                    printf "%-6s %-16s %4d %6s %9.1f %9.1f %9.1f %6.2f%s\n", k, o, j, s,
                        p / 1024, a / 1024, base / 1024, ratio, (p > a ? "  over" : "")
                }'
            done
        done
    done
done

echo
printf '%-44s %-16s %4s %8s %9s %9s\n' tree options jobs largest peak_MB allowed
cores=$(nproc)
for tree in "$real" "${@:3}"; do
    [[ -d "$tree" ]] || continue
    # The largest file the run checks (a Pascal tree's object files are not).
    lang=()
    names=(-name '*.pas' -o -name '*.pp' -o -name '*.inc' -o -name '*.lpr' -o -name '*.dpr'
        -o -name '*.lfm' -o -name '*.dfm')
    [[ "$tree" == */c++/* ]] && lang=(--lang cpp) && names=(-name '*')
    largest=$(find "$tree" -type f \( "${names[@]}" \) -printf '%s\n' | sort -n | tail -1)
    for options in "" "--no-suggestions"; do
        for jobs in 1 "$cores"; do
            kb=$(peak $options "${lang[@]}" --jobs "$jobs" "$tree")
            awk -v t="$tree" -v o="${options:-default}" -v j="$jobs" -v l="$largest" \
                -v p="$kb" -v a="$(allowed $options "${lang[@]}" "$largest")" 'BEGIN {
                printf "%-44s %-16s %4d %6.1fMB %9.1f %9.1f%s\n", t, o, j, l / 1048576,
                    p / 1024, a / 1024, (p > a ? "  over" : "")
            }'
        done
    done
done

# The dictionaries are mapped: a file with more distinct words reads more of
# their pages than the baseline does, and that counts above it. The heap
# alone (heaptrack, when installed) shows what the file itself costs: the
# check with suggestions on one job.
if command -v heaptrack >/dev/null && command -v heaptrack_print >/dev/null; then
    echo
    printf '%-6s %6s %9s %9s %6s\n' kind MB heap_MB base_MB ratio
    heap() { # file: the peak heap in bytes
        rm -f "$work"/heap.*
        heaptrack -o "$work/heap" "$lexmend" check --jobs 1 "$1" >/dev/null 2>&1 || true
        heaptrack_print -f "$work"/heap.* --print-peaks 0 --print-allocators 0 \
            --print-temporary 0 --print-leaks 0 2>/dev/null |
            awk '/peak heap memory consumption/ {
                v = $NF; u = substr(v, length(v)); n = substr(v, 1, length(v) - 1) + 0
                if (u == "K") n *= 1024; else if (u == "M") n *= 1048576;
                else if (u == "G") n *= 1073741824; else n = v + 0
                printf "%d\n", n
            }'
    }
    for kind in unit dense real; do
        base_file=$(ls "$work/$kind-base".* 2>/dev/null || true)
        [[ -n "$base_file" ]] || continue
        base=$(heap "$base_file")
        for size in 1 5 20; do
            file=$(ls "$work/$kind-$size".* 2>/dev/null || true)
            [[ -n "$file" ]] || continue
            awk -v k="$kind" -v s="$size" -v b="$(stat -c %s "$file")" -v h="$(heap "$file")" \
                -v base="$base" 'BEGIN {
                ratio = (h - base) / b
                printf "%-6s %6s %9.1f %9.1f %6.2f%s\n", k, s, h / 1048576, base / 1048576,
                    ratio, (ratio > 2 ? "  over 2" : "")
            }'
        done
    done
fi
