#!/usr/bin/env python3
"""Seeds misspellings into copies of real source files for the recall
benchmark: picks files of the given trees at random (fixed seed), and in each
copy puts up to four misspellings of recall_misspellings.txt into string
literals and comments (one a line, after a blank that starts a word, half of
them capitalised). Writes the copies below OUT/files and the seeds as
OUT/seeds.tsv: copy, line, column (both from 1), word, kind, case.
    recall_seed.py LEXMEND OUT COUNT TREE...
"""
import os
import random
import subprocess
import sys

LEXMEND, OUT, COUNT, TREES = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
PASCAL = (".pas", ".pp", ".inc", ".dpr", ".lpr")
CPP = (".c", ".cc", ".cpp", ".cxx", ".h", ".hpp")
here = os.path.dirname(os.path.abspath(__file__))

misspellings = []
with open(os.path.join(here, "recall_misspellings.txt"), encoding="utf-8") as f:
    for line in f:
        if line.strip() and not line.startswith("#"):
            misspellings.append(line.split()[0])

files = []
for tree in TREES:
    for folder, _, names in os.walk(tree):
        for name in names:
            if name.lower().endswith(PASCAL + CPP):
                files.append(os.path.join(folder, name))
files.sort()
rng = random.Random(15)
rng.shuffle(files)


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def candidates(path, lines):
    """(line, byte offset of the seed, kind) for places a word may go."""
    cpp = path.lower().endswith(CPP)
    tokens = subprocess.run([LEXMEND, "tokens", "--lang", "cpp" if cpp else "pascal", path],
                            capture_output=True, check=True).stdout.decode("latin-1")
    places = []
    for row in tokens.splitlines():
        parts = row.split("\t", 3)
        if len(parts) < 4 or parts[2] not in ("tstring", "tcomment"):
            continue
        line, start, text = int(parts[0]), int(parts[1]) - 1, unescape(parts[3])
        if line >= len(lines):
            continue
        source = lines[line]
        stripped = source.lstrip()
        if (not source.isascii() or stripped.startswith("#") or "asm" in source.lower()
                or "\\" in text or "%" in text or "&" in text or "''" in text):
            continue
        # Compiler directives are not comments; the lexer splits a comment
        # into its brackets and its text.
        if "{$" in source or "(*$" in source or text.startswith("$"):
            continue
        kind = "string" if parts[2] == "tstring" else "comment"
        for i in range(1, len(text) - 2):
            if text[i] == " " and text[i + 1].isalpha() and text[i - 1] != " ":
                places.append((line, start + i + 1, kind))
    return places


os.makedirs(os.path.join(OUT, "files"), exist_ok=True)
seeds = []
taken = 0
for path in files:
    if taken >= COUNT:
        break
    try:
        with open(path, "rb") as f:
            data = f.read()
        text = data.decode("utf-8")
    except (OSError, UnicodeDecodeError):
        continue
    if "\r" in text:
        continue
    lines = text.split("\n")
    places = candidates(path, lines)
    if not places:
        continue
    chosen, used = [], set()
    for kind in ("string", "comment"):
        pool = [p for p in places if p[2] == kind]
        rng.shuffle(pool)
        for p in pool[:8]:
            if p[0] not in used and sum(1 for c in chosen if c[2] == kind) < 2:
                chosen.append(p)
                used.add(p[0])
    if not chosen:
        continue
    copy = os.path.join(OUT, "files", "%04d_%s" % (taken, os.path.basename(path)))
    for line, offset, kind in chosen:
        word = rng.choice(misspellings)
        capital = rng.random() < 0.5
        if capital:
            word = word[0].upper() + word[1:]
        lines[line] = lines[line][:offset] + word + " " + lines[line][offset:]
        seeds.append((copy, line + 1, offset + 1, word, kind, "capital" if capital else "lower"))
    with open(copy, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    taken += 1

with open(os.path.join(OUT, "seeds.tsv"), "w", encoding="utf-8") as f:
    for s in seeds:
        f.write("\t".join(str(x) for x in s) + "\n")
print("%d files, %d seeds" % (taken, len(seeds)), file=sys.stderr)
