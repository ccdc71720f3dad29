#!/usr/bin/env python3
"""Runs two other spelling checkers in pipe mode (-a) on the benchmark's word
list, one word at a time, and prints their top-1 / top-5 accuracy and the
median and 95th-percentile time per word (pipe round trip included)."""
import statistics
import subprocess
import sys
import time


def read_list(path):
    pairs = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#") and " " in line:
                word, correct = line.split(" ", 1)
                pairs.append((word, correct))
    return pairs


def run(name, command, pairs):
    proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            text=True, encoding="utf-8", bufsize=1)
    proc.stdout.readline()  # banner
    times, top1, top5 = [], 0, 0
    for word, correct in pairs:
        start = time.perf_counter()
        proc.stdin.write("^" + word + "\n")
        proc.stdin.flush()
        suggestions = []
        while True:
            line = proc.stdout.readline()
            if line == "" or line == "\n":
                break
            if line.startswith("&"):
                suggestions = [s.strip() for s in line.split(":", 1)[1].split(",")]
        times.append((time.perf_counter() - start) * 1000)
        at = suggestions.index(correct) if correct in suggestions else -1
        top1 += at == 0
        top5 += 0 <= at < 5
    proc.stdin.close()
    proc.wait()
    times.sort()
    n = len(pairs)
    print(f"{name}\t{n} words\ttop1 {100 * top1 / n:.1f}%\ttop5 {100 * top5 / n:.1f}%\t"
          f"median {statistics.median(times):.3f} ms\tp95 {times[min(n - 1, n * 95 // 100)]:.3f} ms")


pairs = read_list(sys.argv[1])
run("aspell", ["aspell", "-a", "--lang=en_US", "--sug-mode=normal"], pairs)
run("hunspell", ["hunspell", "-a", "-d", "en_US"], pairs)
