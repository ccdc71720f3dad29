#!/usr/bin/env python3
"""The language server's speed, as an editor sees it.

A small client starts `lexmend lsp`, opens a Pascal unit of 10,000 lines
(one misspelling a line) and measures, from the moment its message is
written to the moment the whole publishDiagnostics has been read:

  open    didOpen of the unit (diagnostics without suggestions)
  change  a one-line didChange in the middle of the unit
  codeAction  the code actions (and so the suggestions) at one finding

Each figure is the median of RUNS runs (after one warm-up document, so
that loading the dictionaries is not counted); the minimum and maximum
are shown too.

    bench/lsp_speed.py [BUILD_DIR] [RUNS] [LINES]
"""

import json
import os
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


class Client:
    def __init__(self, program, env):
        self.proc = subprocess.Popen([program, "lsp"], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, env=env)
        self.next_id = 0

    def send(self, message):
        body = json.dumps(message).encode()
        self.proc.stdin.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
        self.proc.stdin.flush()

    def read_raw(self):
        length = None
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("the server ended")
            line = line.strip()
            if not line:
                if length is not None:
                    break
                continue
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value)
        return self.proc.stdout.read(length)

    def request(self, method, params):
        self.next_id += 1
        self.send({"jsonrpc": "2.0", "id": self.next_id, "method": method, "params": params})
        return self.next_id

    def notify(self, method, params):
        self.send({"jsonrpc": "2.0", "method": method, "params": params})

    def wait(self, match):
        """Reads until `match(raw body)` holds; the body (unparsed) and the time."""
        while True:
            raw = self.read_raw()
            if match(raw):
                return raw, time.perf_counter()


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


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 11
    lines = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
    program = os.path.join(build, "bin", "lexmend")
    if not os.access(program, os.X_OK):
        sys.exit("lsp_speed.py: build %s first (cmake --build %s)" % (program, build))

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

        opens, changes, actions = [], [], []
        middle = lines // 2
        for run in range(runs):
            uri = "file://%s/Speed%d.pas" % (work, run)
            text = unit(lines, str(run))
            start = time.perf_counter()
            client.notify("textDocument/didOpen", {"textDocument": {
                "uri": uri, "languageId": "pascal", "version": 1, "text": text}})
            raw, end = client.wait(published(uri))
            opens.append(end - start)
            found = len(json.loads(raw)["params"]["diagnostics"])
            if run == 0:
                print("unit: %d lines, %d bytes, %d diagnostics" % (lines, len(text), found))

            # One line changes: its misspelling becomes another one.
            line = text.split("\n")[middle]
            at = line.index("'The ") + 5
            word_end = line.index(" ", at)
            start = time.perf_counter()
            client.notify("textDocument/didChange", {
                "textDocument": {"uri": uri, "version": 2},
                "contentChanges": [{"range": {"start": {"line": middle, "character": at},
                                              "end": {"line": middle, "character": word_end}},
                                    "text": "mesage"}]})
            raw, end = client.wait(published(uri))
            changes.append(end - start)
            after = len(json.loads(raw)["params"]["diagnostics"])
            if after != found:
                print("warning: %d diagnostics after the change, %d before" % (after, found))

            start = time.perf_counter()
            rid = client.request("textDocument/codeAction", {
                "textDocument": {"uri": uri},
                "range": {"start": {"line": middle, "character": at},
                          "end": {"line": middle, "character": at}},
                "context": {"diagnostics": []}})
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
        ms = [v * 1000 for v in values]
        print("%-11s median %8.2f ms  (min %.2f, max %.2f, %d runs)%s" % (
            name, statistics.median(ms), min(ms), max(ms), len(ms),
            "  target %g ms" % target if target else ""))

    show("didOpen", opens, 50)
    show("didChange", changes, 5)
    show("codeAction", actions, None)


if __name__ == "__main__":
    main()
