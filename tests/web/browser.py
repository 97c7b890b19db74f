"""The page in headless Chromium, seen as the end-to-end tests see a
terminal: rows of text, cells with colours, the cursor, keys typed. A node
process (page_driver.js, with puppeteer-core) drives the browser and answers
one JSON line per command."""
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from terminal import ANSI_TO_DOS, Cell, ScreenWaits  # noqa: E402

DEADLINE_S = 20.0
# tmux key names as the e2e scenarios use them, as puppeteer names keys.
KEYS = {"Enter": "Enter", "BSpace": "Backspace", "C-c": "Control+c", "C-z": "Control+z",
        "Escape": "Escape", "Up": "ArrowUp", "F1": "F1"}


def dos_colour(ansi, default):
    """A DOS colour number (0..15) from an xterm.js palette number."""
    if ansi < 0:
        return default
    return ANSI_TO_DOS[ansi % 8] + (8 if ansi >= 8 else 0)


class CannotStart(RuntimeError):
    """Chromium cannot start on this machine at all (no sandbox it can use,
    say); reason is the one line of its own that says why."""

    def __init__(self, error):
        super().__init__(error)
        fatal = [line for line in error.splitlines() if ":FATAL:" in line]
        self.reason = re.sub(r"^\[[^]]*\] *", "", fatal[0]) if fatal else error.splitlines()[0]


class Browser(ScreenWaits):
    """One headless Chromium with one page; close() ends it, and so does a
    failure to open it."""

    deadline_s = DEADLINE_S

    def __init__(self, node_modules):
        # Chromium's sound library makes its runtime folder where
        # XDG_RUNTIME_DIR says, else in /tmp: a folder of this browser's own,
        # removed with it.
        self.dir = tempfile.mkdtemp(prefix="wortfink-browser-")
        env = dict(os.environ, NODE_PATH=node_modules, XDG_RUNTIME_DIR=self.dir)
        try:
            self.process = subprocess.Popen(
                ["node", os.path.join(HERE, "page_driver.js")], stdin=subprocess.PIPE,
                stdout=subprocess.PIPE, env=env, text=True)
        except BaseException:
            shutil.rmtree(self.dir, ignore_errors=True)
            raise
        self.columns, self.rows = 80, 25

    def call(self, op, **arguments):
        self.process.stdin.write(json.dumps(dict(arguments, op=op)) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("the page driver ended")
        answer = json.loads(line)
        if answer.get("cannotStart"):
            raise CannotStart(answer["error"])
        if "error" in answer:
            raise RuntimeError("page driver, %s: %s" % (op, answer["error"]))
        return answer.get("value")

    def open(self, url, **options):
        try:
            self.call("open", url=url, **options)
        except BaseException:
            self.close()
            raise
        return self

    # --- screen ------------------------------------------------------------

    def screen(self):
        return self.call("screen")

    def text(self):
        return self.screen()["text"]

    def row(self, number):
        text = self.text()
        return text[number - 1] if number <= len(text) else ""  # no rows made yet

    def text_at_exit(self):
        return self.text()

    def cells(self):
        screen = self.screen()
        return [[Cell(char, dos_colour(fg, 7)) for char, fg in zip(text, fgs)]
                for text, fgs in zip(screen["text"], screen["fg"])]

    def cursor(self):
        cursor = self.screen()["cursor"]
        return tuple(cursor) if cursor else None

    def end_line(self):
        return self.screen()["end"]

    def screen_dump(self):
        screen = self.screen()
        lines = ["%2d |%s|" % (i + 1, line) for i, line in enumerate(screen["text"])]
        return "\n".join(lines + ["cursor %s, end line %r" % (screen["cursor"], screen["end"])])

    def timeout_dump(self):
        return "page:\n" + self.screen_dump()

    def wait_screen(self, column, row, text, cursor, deadline=DEADLINE_S):
        def check():
            screen = self.screen()
            if len(screen["text"]) < row:  # the terminal's rows not made yet
                return False
            line = screen["text"][row - 1]
            shown = tuple(screen["cursor"]) if screen["cursor"] else None
            return line[column - 1:column - 1 + len(text)] == text and shown == cursor
        return self.poll(check, "%r at column %d, row %d with the cursor at %s"
                         % (text, column, row, cursor), deadline)

    def wait_end(self, deadline=DEADLINE_S):
        return self.poll(self.end_line, "the line under the screen", deadline)

    # --- input -------------------------------------------------------------

    def keys(self, text):
        self.call("type", text=text)

    def key(self, name):
        self.call("press", key=KEYS.get(name, name))

    # --- the rest ----------------------------------------------------------

    def evaluate(self, expression):
        return self.call("eval", expression=expression)

    def audio(self):
        """(sample rate, 16-bit samples) of what the page sent to its output."""
        recorded = self.call("audio")
        raw = base64.b64decode(recorded["samples"])
        samples = memoryview(raw).cast("h") if raw else []
        return recorded["sampleRate"], samples

    def page_errors(self):
        return self.call("errors")

    def close(self):
        try:
            if self.process.poll() is None:
                self.process.stdin.close()
                try:
                    self.process.wait(timeout=DEADLINE_S)
                except subprocess.TimeoutExpired:
                    self.process.kill()
                    self.process.wait()
        finally:
            shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
