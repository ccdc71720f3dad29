#!/usr/bin/env python3
"""The language server's speed, as an editor sees it.

A small client starts `lexmend lsp`, opens a Pascal unit of 10,000 lines
(one misspelling a line) and measures, from the moment the first byte of
its message is written to the moment the last byte of the answer has been
read from the pipe (the answer is parsed only afterwards, outside the
time):

  didOpen     didOpen of the unit: its publishDiagnostics, without
              suggestions
  didChange   a one-line didChange in the middle of the unit: its
              publishDiagnostics
  codeAction  the code actions (and so the suggestions) at one finding

Each message is encoded before its clock starts. For each figure the
median of RUNS runs (after one warm-up document, so that loading the
dictionaries is not counted) is shown with its spread: the minimum, the
quartiles and the maximum. "server CPU" is the time the server's main
thread (which checks and writes) spent on the CPU for the didOpen, from the
kernel's accounting, which a loaded machine inflates much less than the
wall time; the mean over all its threads follows. The load
average is shown before and after.

    bench/lsp_speed.py [BUILD_DIR] [RUNS] [LINES]
"""

import json
import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

# Our own misspellings, one a line in turn.
MISSPELLINGS = [
    "wrold", "helo", "welcom", "tomorow", "reciept", "adress", "definately",
    "seperate", "occured", "untill", "wich", "becuase", "beleive", "calender",
    "enviroment", "goverment", "happend", "immediatly", "libary", "neccessary",
]


def unit(lines, salt=""):
    out = ["unit Speed%s;" % salt, "", "interface", "", "const"]
    body = lines - 9
    for i in range(body):
        word = MISSPELLINGS[i % len(MISSPELLINGS)]
        out.append("  Text%d = 'The %s of line %d is shown here';" % (i, word, i))
    out += ["", "implementation", "", "end."]
    return "\n".join(out) + "\n"


def frame(message):
    body = json.dumps(message).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


class Client:
    """Talks to the server over raw pipe descriptors: no buffering of
    Python's own stands between the pipe and the clock."""

    def __init__(self, program, env):
        self.proc = subprocess.Popen([program, "lsp"], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, env=env, bufsize=0)
        self.out = self.proc.stdin.fileno()
        self.inp = self.proc.stdout.fileno()
        self.buffer = bytearray()
        self.head = None  # (where the body begins, its length) once read
        self.next_id = 0

    def write(self, data):
        """Writes the bytes, reading what the server says meanwhile (so that
        neither side can block the other)."""
        view = memoryview(data)
        while view:
            readable, writable, _ = select.select([self.inp], [self.out], [])
            if readable:
                self.fill()
            if writable:
                written = os.write(self.out, view[:1 << 16])
                view = view[written:]

    def fill(self):
        chunk = os.read(self.inp, 1 << 20)
        self.last_read = time.perf_counter()
        if not chunk:
            raise RuntimeError("the server ended")
        self.buffer += chunk

    def take(self):
        """One whole message body from the buffer, or None. The header is
        read once; a large body is then only waited for."""
        if self.head is None:
            end = self.buffer.find(b"\r\n\r\n")
            if end < 0:
                return None
            length = None
            for line in bytes(self.buffer[:end]).split(b"\r\n"):
                name, _, value = line.partition(b":")
                if name.strip().lower() == b"content-length":
                    length = int(value)
            if length is None:
                raise RuntimeError("a message without Content-Length")
            self.head = (end + 4, length)
        start, length = self.head
        if len(self.buffer) < start + length:
            return None
        body = bytes(self.buffer[start:start + length])
        del self.buffer[:start + length]
        self.head = None
        return body

    def wait(self, match):
        """Reads until a message for which `match(raw body)` holds; the body
        (unparsed) and the time its last byte was read."""
        while True:
            body = self.take()
            while body is None:
                self.fill()
                body = self.take()
            if match(body):
                return body, self.last_read

    def request(self, method, params):
        self.next_id += 1
        self.write(frame({"jsonrpc": "2.0", "id": self.next_id, "method": method,
                          "params": params}))
        return self.next_id

    def notify(self, method, params):
        self.write(frame({"jsonrpc": "2.0", "method": method, "params": params}))

    def cpu(self):
        """Seconds the server's main thread (which runs the checks) has run,
        from the kernel's accounting in nanoseconds."""
        with open("/proc/%d/schedstat" % self.proc.pid) as f:
            return int(f.read().split()[0]) / 1e9

    def ticks(self):
        """Seconds all the server's threads, ended ones too, have run, in
        the kernel's clock ticks."""
        with open("/proc/%d/stat" % self.proc.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def published(uri):
    # The method and the URI come first in the server's messages with many
    # diagnostics; small ones are looked at whole.
    marker = json.dumps(uri).encode()

    def match(raw):
        head = raw if len(raw) < 4096 else raw[:512]
        return b"publishDiagnostics" in head and marker in head
    return match


def answer(request_id):
    return lambda raw: json.loads(raw).get("id") == request_id


def load():
    return "%.1f %.1f %.1f" % os.getloadavg()


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 31
    lines = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
    program = os.path.join(build, "bin", "lexmend")
    if not os.access(program, os.X_OK):
        sys.exit("lsp_speed.py: build %s first (cmake --build %s)" % (program, build))
    print("load average before: %s (%d cores)" % (load(), os.cpu_count()))

    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ)
        for name in ("registry", "home", "data", "config"):
            os.makedirs(os.path.join(work, name))
        env.update(LEXMEND_REGISTRY_DIR=os.path.join(work, "registry"),
                   HOME=os.path.join(work, "home"), XDG_DATA_HOME=os.path.join(work, "data"),
                   XDG_CONFIG_HOME=os.path.join(work, "config"))
        client = Client(program, env)
        client.request("initialize", {"processId": None, "rootUri": None, "capabilities": {}})
        client.wait(answer(1))
        client.notify("initialized", {})

        # Warm-up: the checker and its dictionaries are made for the first
        # document.
        warm = "file://%s/Warm.pas" % work
        client.notify("textDocument/didOpen", {"textDocument": {
            "uri": warm, "languageId": "pascal", "version": 1, "text": unit(20, "W")}})
        client.wait(published(warm))

        opens, cpus, changes, actions = [], [], [], []
        all_cpu = 0.0
        middle = lines // 2
        for run in range(runs):
            uri = "file://%s/Speed%d.pas" % (work, run)
            text = unit(lines, str(run))
            message = frame({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {
                "textDocument": {"uri": uri, "languageId": "pascal", "version": 1,
                                 "text": text}}})
            cpu, ticks = client.cpu(), client.ticks()
            start = time.perf_counter()
            client.write(message)
            raw, end = client.wait(published(uri))
            opens.append(end - start)
            cpus.append(client.cpu() - cpu)
            all_cpu += client.ticks() - ticks
            found = len(json.loads(raw)["params"]["diagnostics"])
            if run == 0:
                print("unit: %d lines, %d bytes, %d diagnostics (%d bytes)" % (
                    lines, len(text), found, len(raw)))

            # One line changes: its misspelling becomes another one.
            line = text.split("\n")[middle]
            at = line.index("'The ") + 5
            word_end = line.index(" ", at)
            message = frame({"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {
                "textDocument": {"uri": uri, "version": 2},
                "contentChanges": [{"range": {"start": {"line": middle, "character": at},
                                              "end": {"line": middle, "character": word_end}},
                                    "text": "mesage"}]}})
            start = time.perf_counter()
            client.write(message)
            raw, end = client.wait(published(uri))
            changes.append(end - start)
            after = len(json.loads(raw)["params"]["diagnostics"])
            if after != found:
                print("warning: %d diagnostics after the change, %d before" % (after, found))

            client.next_id += 1
            rid = client.next_id
            message = frame({"jsonrpc": "2.0", "id": rid, "method": "textDocument/codeAction",
                             "params": {"textDocument": {"uri": uri},
                                        "range": {"start": {"line": middle, "character": at},
                                                  "end": {"line": middle, "character": at}},
                                        "context": {"diagnostics": []}}})
            start = time.perf_counter()
            client.write(message)
            raw, end = client.wait(answer(rid))
            actions.append(end - start)
            client.notify("textDocument/didClose", {"textDocument": {"uri": uri}})
            client.wait(published(uri))

        client.request("shutdown", None)
        client.wait(answer(client.next_id))
        client.notify("exit", None)
        client.proc.stdin.close()
        client.proc.wait(timeout=30)

    def show(name, values, target):
        ms = sorted(v * 1000 for v in values)
        q = statistics.quantiles(ms, n=4) if len(ms) > 1 else [ms[0]] * 3
        print("%-11s median %7.2f ms  (min %.2f, quartiles %.2f-%.2f, max %.2f; %d runs)%s" % (
            name, statistics.median(ms), ms[0], q[0], q[2], ms[-1], len(ms),
            "  target %g ms" % target if target else ""))

    show("didOpen", opens, 50)
    show("server CPU", cpus, None)
    print("%-11s mean   %7.2f ms  (all threads, in clock ticks)" % ("", all_cpu * 1000 / runs))
    show("didChange", changes, 5)
    show("codeAction", actions, None)
    print("load average after:  %s" % load())


if __name__ == "__main__":
    main()
