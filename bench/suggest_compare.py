#!/usr/bin/env python3
"""Runs two other spelling checkers in pipe mode (-a) on the benchmark's word
list, one word at a time, and prints their top-1 / top-5 / any accuracy, the
mean, median and 95th-percentile time per word (pipe round trip included)
the checker's peak memory (its VmHWM just before it is told to end), and the
round trip alone (the median time for a word it knows) for comparison with
an in-process time."""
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
                word, correct = line.split(" ")[:2]
                pairs.append((word, correct))
    return pairs


def peak_mb(pid):
    try:
        with open(f"/proc/{pid}/status", encoding="ascii") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return float("nan")


def ask(proc, word):
    """The checker's suggestions for a word and the time they took in ms."""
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
    return suggestions, (time.perf_counter() - start) * 1000


def run(name, command, pairs):
    proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            text=True, encoding="utf-8", bufsize=1)
    proc.stdout.readline()  # banner
    trip = statistics.median(ask(proc, "house")[1] for _ in range(200))
    times, top1, top5, any_ = [], 0, 0, 0
    for word, correct in pairs:
        suggestions, ms = ask(proc, word)
        times.append(ms)
        at = suggestions.index(correct) if correct in suggestions else -1
        top1 += at == 0
        top5 += 0 <= at < 5
        any_ += bool(suggestions)
    peak = peak_mb(proc.pid)
    proc.stdin.close()
    proc.wait()
    times.sort()
    n = len(pairs)
    print(f"{name}\t{n} words\ttop1 {100 * top1 / n:.1f}%\ttop5 {100 * top5 / n:.1f}%\t"
          f"any {100 * any_ / n:.1f}%\tmean {statistics.mean(times):.3f} ms\t"
          f"median {statistics.median(times):.3f} ms\tp95 {times[min(n - 1, n * 95 // 100)]:.3f} ms\t"
          f"peak {peak:.1f} MB\tround trip {trip:.3f} ms")


pairs = read_list(sys.argv[1])
run("aspell", ["aspell", "-a", "--lang=en_US", "--sug-mode=normal"], pairs)
run("hunspell", ["hunspell", "-a", "-d", "en_US"], pairs)
