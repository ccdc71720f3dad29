#!/usr/bin/env python3
"""Writes the suggestions benchmark's word list: the hand-written common
misspellings, then generated misspellings of words from the American word
list that are not words themselves. Deterministic.

The generated errors follow our own model of how people mistype, each kind
in the share we think it has (one error in four words gets a second error
on top):
  a key next to the right one on the keyboard        24%
  a vowel for another vowel                          10%
  a letter left out                                  16%
  a letter put in (a neighbouring key or a repeat)   10%
  two neighbouring letters exchanged                 10%
  a double letter written single                     10%
  a single letter written double                      6%
  a spelling that sounds alike (our own rule list)   14%
usage: suggest_make_list.py WORDS HAND_LIST COUNT [--kinds]
--kinds appends each generated word's kinds as a third column."""
import random
import sys

words_file = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/dict/american-english"
common_file = sys.argv[2] if len(sys.argv) > 2 else "suggest_misspellings.txt"
count = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
show_kinds = "--kinds" in sys.argv

with open(words_file, encoding="utf-8") as f:
    words = [w.strip() for w in f if w.strip()]
known = set(words)
plain = [w for w in words if w.isascii() and w.isalpha() and w.islower() and 4 <= len(w) <= 14]

rng = random.Random(20240601)
VOWELS = "aeiou"

# The QWERTY rows; a key's neighbours are the keys beside it and the keys
# above and below it, shifted as a keyboard's rows are.
ROWS = ["qwertyuiop", "asdfghjkl", "zxcvbnm"]
NEIGHBOURS = {}
for r, row in enumerate(ROWS):
    for c, key in enumerate(row):
        near = set()
        for dc in (-1, 1):
            if 0 <= c + dc < len(row):
                near.add(row[c + dc])
        for dr, shifts in ((-1, (0, 1)), (1, (-1, 0))):
            if 0 <= r + dr < len(ROWS):
                other = ROWS[r + dr]
                for s in shifts:
                    if 0 <= c + s < len(other):
                        near.add(other[c + s])
        NEIGHBOURS[key] = "".join(sorted(near))

# Spellings that sound alike, written from how English is spoken: pairs
# tried both ways where the word holds one side, then silent letters, which
# are only ever left out.
SOUNDS = [
    ("ie", "ei"), ("ance", "ence"), ("ant", "ent"), ("able", "ible"), ("ph", "f"),
    ("c", "s"), ("ck", "k"), ("tion", "sion"), ("er", "or"), ("ar", "er"), ("ise", "ize"),
    ("ea", "ee"), ("ou", "ow"), ("y", "i"), ("sc", "s"), ("ary", "ery"), ("ally", "aly"),
    ("ous", "us"), ("ce", "se"), ("dge", "ge"), ("ai", "ay"), ("oo", "u"), ("x", "ks"),
]
SILENT = [("kn", "n"), ("wr", "r"), ("mb", "m"), ("wh", "w"), ("gh", ""), ("ght", "t"),
          ("qu", "kw")]

KINDS = [("key", 24), ("vowel", 10), ("drop", 16), ("insert", 10), ("swap", 10),
         ("single", 10), ("double", 6), ("sound", 14)]


def pick_kind():
    total = sum(w for _, w in KINDS)
    x = rng.randrange(total)
    for kind, weight in KINDS:
        if x < weight:
            return kind
        x -= weight
    return KINDS[-1][0]


def apply(kind, w):
    """One error of the kind in w, or None when w offers no place for it."""
    n = len(w)
    if kind == "key":
        places = [i for i in range(n) if w[i] in NEIGHBOURS]
        if not places:
            return None
        p = rng.choice(places)
        return w[:p] + rng.choice(NEIGHBOURS[w[p]]) + w[p + 1:]
    if kind == "vowel":
        places = [i for i in range(n) if w[i] in VOWELS]
        if not places:
            return None
        p = rng.choice(places)
        return w[:p] + rng.choice([v for v in VOWELS if v != w[p]]) + w[p + 1:]
    if kind == "drop":
        places = [i for i in range(n) if not (i + 1 < n and w[i] == w[i + 1]) and
                  not (i > 0 and w[i] == w[i - 1])]
        if not places:
            return None
        p = rng.choice(places)
        return w[:p] + w[p + 1:]
    if kind == "insert":
        p = rng.randrange(n)
        if rng.random() < 0.3:
            return w[:p] + w[p] + w[p:]  # a key held or struck twice
        near = NEIGHBOURS.get(w[p], "")
        if not near:
            return None
        # The neighbour before or after the key meant.
        extra = rng.choice(near)
        return w[:p] + extra + w[p:] if rng.random() < 0.5 else w[:p + 1] + extra + w[p + 1:]
    if kind == "swap":
        places = [i for i in range(n - 1) if w[i] != w[i + 1]]
        if not places:
            return None
        p = rng.choice(places)
        return w[:p] + w[p + 1] + w[p] + w[p + 2:]
    if kind == "single":
        places = [i for i in range(n - 1) if w[i] == w[i + 1]]
        if not places:
            return None
        p = rng.choice(places)
        return w[:p] + w[p + 1:]
    if kind == "double":
        places = [i for i in range(1, n) if w[i] not in VOWELS and w[i] != w[i - 1] and
                  not (i + 1 < n and w[i] == w[i + 1])]
        if not places:
            return None
        p = rng.choice(places)
        return w[:p] + w[p] + w[p:]
    if kind == "sound":
        options = []
        for a, b in SOUNDS:
            for x, y in ((a, b), (b, a)):
                if x in w[1:]:
                    options.append((x, y))
        options += [(x, y) for x, y in SILENT if x in w[1:]]
        if not options:
            return None
        x, y = rng.choice(options)
        starts = [i for i in range(1, n) if w.startswith(x, i)]
        p = rng.choice(starts)
        return w[:p] + y + w[p + len(x):]
    raise ValueError(kind)


out = []
with open(common_file, encoding="utf-8") as f:
    for line in f:
        line = line.strip()
        if line and not line.startswith("#"):
            out.append(line)

made = 0
seen = set()
while made < count:
    # The kinds first, then a word that has a place for them, so that a kind
    # that few words allow keeps its share.
    kinds = [pick_kind()]
    if rng.random() < 0.25:
        kinds.append(pick_kind())
    for _ in range(100):
        w = rng.choice(plain)
        m = w
        for kind in kinds:
            m = apply(kind, m) if m else None
        if m and m != w and m not in known and m.lower() not in known and m not in seen:
            break
    else:
        continue
    seen.add(m)
    out.append(f"{m} {w}" + (f" {'+'.join(kinds)}" if show_kinds else ""))
    made += 1

sys.stdout.write("\n".join(out) + "\n")
