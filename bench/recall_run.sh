#!/bin/bash
# Recall of the batch check on misspellings seeded into copies of real files
# (Debian's Lazarus and Free Pascal sources; bench/noise_setup.sh installs
# them): the share of seeds that check --comments reports at their line and
# column, in strings and comments, lower case and capitalised. Target: 95%.
#   bench/recall_run.sh [FILES]     (FILES: how many files to seed, default 300)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
lexmend=${LEXMEND:-$here/build/bin/lexmend}
count=${1:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LEXMEND_REGISTRY_DIR=$work/registry
python3 "$here/bench/recall_seed.py" "$lexmend" "$work" "$count" \
    "$(ls -d /usr/lib/lazarus/*/ | head -1)" "$(ls -d /usr/share/fpcsrc/*/ | head -1)"
"$lexmend" check --comments --no-suggestions --jobs "$(nproc)" "$work/files" >"$work/found" || true
python3 - "$work/seeds.tsv" "$work/found" "${LEXMEND_RECALL_MISSED:-}" <<'PY'
import re, sys
found = set()
for line in open(sys.argv[2], encoding="utf-8", errors="replace"):
    m = re.match(r'(.*):(\d+):(\d+): misspelled "(.*?)"', line)
    if m:
        found.add((m.group(1), int(m.group(2)), int(m.group(3)), m.group(4)))
total, hits, by = 0, 0, {}
missed = []
for row in open(sys.argv[1], encoding="utf-8"):
    path, line, column, word, kind, case = row.rstrip("\n").split("\t")
    key = (path, int(line), int(column), word)
    ok = key in found
    total += 1
    hits += ok
    t = by.setdefault((kind, case), [0, 0])
    t[0] += 1
    t[1] += ok
    if not ok:
        missed.append(row)
print("seeded %d, found at their position %d (%.1f%%)" % (total, hits, 100.0 * hits / max(total, 1)))
for (kind, case), (n, k) in sorted(by.items()):
    print("  %-8s %-8s %5d seeded %5d found (%.1f%%)" % (kind, case, n, k, 100.0 * k / max(n, 1)))
if sys.argv[3]:
    open(sys.argv[3], "w").writelines(missed)
PY
