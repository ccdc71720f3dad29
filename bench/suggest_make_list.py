#!/usr/bin/env python3
"""Writes the suggestions benchmark's word list: the hand-written common
misspellings, then single edits (insert, drop, replace, swap) of words from
the American word list that are not words themselves. Deterministic."""
import random
import sys

words_file = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/dict/american-english"
common_file = sys.argv[2] if len(sys.argv) > 2 else "suggest_misspellings.txt"
count = int(sys.argv[3]) if len(sys.argv) > 3 else 1000

with open(words_file, encoding="utf-8") as f:
    words = [w.strip() for w in f if w.strip()]
known = set(words)
plain = [w for w in words if w.isascii() and w.isalpha() and w.islower() and 4 <= len(w) <= 12]

rng = random.Random(20240601)
letters = "abcdefghijklmnopqrstuvwxyz"
out = []
with open(common_file, encoding="utf-8") as f:
    for line in f:
        line = line.strip()
        if line and not line.startswith("#"):
            out.append(line)

made = 0
while made < count:
    w = rng.choice(plain)
    kind = rng.choice("idrs")
    p = rng.randrange(len(w))
    if kind == "i":
        m = w[:p] + rng.choice(letters) + w[p:]
    elif kind == "d":
        m = w[:p] + w[p + 1:]
    elif kind == "r":
        m = w[:p] + rng.choice(letters) + w[p + 1:]
    else:
        if p + 1 >= len(w) or w[p] == w[p + 1]:
            continue
        m = w[:p] + w[p + 1] + w[p] + w[p + 2:]
    if m == w or m in known or m.lower() in known:
        continue
    out.append(f"{m} {w}")
    made += 1

sys.stdout.write("\n".join(out) + "\n")
