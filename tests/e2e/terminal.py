"""A real terminal for end-to-end tests: a private tmux server (its own socket,
no configuration file) with one 80 x 25 pane that runs the program through
run_in_pane.py. Everything waits by polling the screen with a deadline; the
server is killed, and only this one, when the terminal is closed."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEADLINE_S = 15.0

# The text colour of a cell as the game names it (0..15, DOS order), from
# the SGR colour tmux reports: ANSI orders red before blue.
ANSI_TO_DOS = [0, 4, 2, 6, 1, 5, 3, 7]


class TimedOut(AssertionError):
    pass


class Cell:
    """A character, its text colour and its background (0..7 in DOS order,
    None where the terminal's own background shows)."""
    __slots__ = ("char", "colour", "background")

    def __init__(self, char, colour, background=None):
        self.char = char
        self.colour = colour
        self.background = background


def parse_capture(text, columns):
    """Rows of Cells from `capture-pane -e -p -N` output."""
    rows = []
    fg, bold, bg = 7, False, None
    for line in text.split("\n"):
        cells = []
        i = 0
        while i < len(line):
            if line[i] == "\x1b":
                match = re.match(r"\x1b\[([0-9;:]*)m", line[i:])
                if not match:
                    i += 1
                    continue
                params = [int(p) if p else 0 for p in re.split("[;:]", match.group(1))]
                j = 0
                while j < len(params):
                    p = params[j]
                    if p == 0:
                        fg, bold, bg = 7, False, None
                    elif p == 1:
                        bold = True
                    elif p == 22:
                        bold = False
                    elif 30 <= p <= 37:
                        fg = ANSI_TO_DOS[p - 30]
                    elif p == 39:
                        fg = 7
                    elif 90 <= p <= 97:
                        fg = ANSI_TO_DOS[p - 90] + 8
                    elif 40 <= p <= 47:
                        bg = ANSI_TO_DOS[p - 40]
                    elif p == 49:
                        bg = None
                    elif p == 38 and j + 2 < len(params) and params[j + 1] == 5:
                        n = params[j + 2]
                        fg = ANSI_TO_DOS[n % 8] + (8 if 8 <= n < 16 else 0) if n < 16 else n
                        j += 2
                    elif p == 38 and j + 4 < len(params) and params[j + 1] == 2:
                        j += 4
                    elif p in (48,) and j + 2 < len(params) and params[j + 1] == 5:
                        n = params[j + 2]
                        bg = ANSI_TO_DOS[n] if n < 8 else n
                        j += 2
                    elif p == 48 and j + 4 < len(params) and params[j + 1] == 2:
                        j += 4
                    j += 1
                i += len(match.group(0))
                continue
            colour = fg + 8 if bold and fg < 8 else fg
            cells.append(Cell(line[i], colour, bg))
            i += 1
        # tmux leaves out the blanks at a row's end that show its own background.
        cells += [Cell(" ", 7) for _ in range(columns - len(cells))]
        rows.append(cells[:columns])
    return rows


class ScreenWaits:
    """Waits with a deadline on a screen of rows and a cursor, a tmux pane or
    the page; the screen gives row(), cursor() and timeout_dump()."""

    deadline_s = DEADLINE_S

    def poll(self, check, what, deadline=None):
        """Calls check until it returns a true value, at most deadline seconds."""
        end = time.monotonic() + (self.deadline_s if deadline is None else deadline)
        while True:
            value = check()
            if value:
                return value
            if time.monotonic() > end:
                raise TimedOut("timed out waiting for %s; %s" % (what, self.timeout_dump()))
            time.sleep(0.01)

    def wait_text(self, row, column, text, deadline=None):
        """Waits until `text` stands at (column, row), 1-based."""
        def check():
            return self.row(row)[column - 1:column - 1 + len(text)] == text
        return self.poll(check, "%r at column %d, row %d" % (text, column, row), deadline)

    def wait_cursor(self, column, row, deadline=None):
        return self.poll(lambda: self.cursor() == (column, row),
                         "the cursor at column %d, row %d" % (column, row), deadline)


class Terminal(ScreenWaits):
    """One private tmux server with one pane running PROGRAM via run_in_pane.py.

    pane_command, when given, is a shell command line run in the pane instead
    (for job control from an interactive shell); {wrapper} in it expands to
    the wrapper command line. env adds variables to the program's environment;
    args are the program's arguments.
    """

    count = 0

    def __init__(self, program, columns=80, rows=25, pane_command=None, trap_hup=False,
                 env=None, args=()):
        Terminal.count += 1
        self.program = program
        self.columns, self.rows = columns, rows
        self.dir = tempfile.mkdtemp(prefix="wortfink-e2e-")
        self.socket = "wortfink-e2e-%d-%d" % (os.getpid(), Terminal.count)
        self.result_path = os.path.join(self.dir, "result.json")
        self.output_path = os.path.join(self.dir, "output.raw")
        self.go_fifo = os.path.join(self.dir, "go")
        os.mkfifo(self.go_fifo)
        wrapper = " ".join(
            _quote(a) for a in [sys.executable, "-B", os.path.join(HERE, "run_in_pane.py"),
                                self.result_path, self.go_fifo, program, *args])
        if pane_command:
            command = pane_command.format(wrapper=wrapper)
        elif trap_hup:
            command = "trap '' HUP; exec " + wrapper
        else:
            command = "exec " + wrapper
        # What the program must find in its environment; go() checks it did.
        # A UTF-8 locale unless env names another (an empty value: unset).
        self.program_env = dict({"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}, **(env or {}))
        # The server's socket lives in this terminal's folder and goes with it.
        self.env = dict(os.environ, TMUX_TMPDIR=self.dir)
        self.env.pop("TMUX", None)
        # The wrapper waits on its fifo, so the options are in place before
        # the program starts.
        extra = [arg for name, value in self.program_env.items()
                 for arg in ("-e", name + "=" + value)]
        self.server_pid = None
        try:
            self.tmux("new-session", "-d", "-s", "e2e", "-x", str(columns), "-y", str(rows),
                      *extra, "sh", "-c", command, ";",
                      "set-option", "-g", "remain-on-exit", "on", ";",
                      "set-option", "-g", "window-size", "manual")
            self.server_pid = int(self.tmux("display-message", "-p", "#{pid}").strip())
            self.tmux("pipe-pane", "-o", "-t", "e2e", "cat >> " + _quote(self.output_path))
        except BaseException:
            self.close()
            raise
        self.pid = None

    # --- process -----------------------------------------------------------

    def go(self, stdin="tty"):
        """Lets the wrapper start the program (stdin "eof" gives it /dev/null)."""
        with open(self.go_fifo, "w") as go:
            go.write(stdin)
        self.pid = int(self.poll(lambda: (_read(self.result_path + ".pid") or "").strip(),
                                 "the program's pid"))
        self._check_program_env()
        return self

    def _check_program_env(self):
        """The program's environment holds every variable this terminal was
        given, so that no scenario runs in another one than it names."""
        started = self._program_environ()
        wrong = {name: (value, started.get(name)) for name, value in self.program_env.items()
                 if started.get(name) != value}
        assert not wrong, "the program's environment differs (wanted, got): %r" % wrong

    def _program_environ(self):
        """The environment the kernel holds for the running program; the one
        the wrapper passed to exec when the program has ended already."""
        program = os.path.realpath(self.program)
        proc = "/proc/%d/" % self.pid

        def started():
            # Until exec has laid out the new stack, environ reads empty.
            try:
                if os.readlink(proc + "exe") != program:
                    return None
                with open(proc + "environ", "rb") as f:
                    entries = f.read().decode(errors="surrogateescape").split("\0")
            except OSError:
                return "gone"
            return dict(e.split("=", 1) for e in entries if "=" in e) or None
        environ = self.poll(started, "the program to start")
        if environ != "gone":
            return environ
        return json.loads(self.poll(lambda: _read(self.result_path + ".env"),
                                    "the environment the wrapper started the program with"))

    def result(self, deadline=DEADLINE_S):
        return json.loads(self.poll(lambda: _read(self.result_path), "the program to end",
                                    deadline))

    def ended(self):
        return os.path.exists(self.result_path)

    def cpu_ns(self):
        """CPU time of every thread of the program so far."""
        total = 0
        for task in os.listdir("/proc/%d/task" % self.pid):
            with open("/proc/%d/task/%s/schedstat" % (self.pid, task)) as stat:
                total += int(stat.read().split()[0])
        return total

    def session_processes(self, session):
        """Pids still in the pane's session (the wrapper was its leader)."""
        left = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % entry) as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[3]) == session and fields[0] != "Z":
                left.append(int(entry))
        return left

    # --- screen ------------------------------------------------------------

    def text(self):
        out = self.tmux("capture-pane", "-p", "-N", "-t", "e2e")
        lines = out.split("\n")[: self.rows]
        return [line.ljust(self.columns) for line in lines]

    def text_at_exit(self):
        """The screen as the program left it. When a pane dies tmux scrolls it
        up a row for its "Pane is dead" line, so the top row is in history."""
        out = self.tmux("capture-pane", "-p", "-N", "-S", "-1", "-E", str(self.rows - 2),
                        "-t", "e2e")
        lines = out.split("\n")[: self.rows - 1]
        return [line.ljust(self.columns) for line in lines]

    def cells(self):
        out = self.tmux("capture-pane", "-p", "-e", "-N", "-t", "e2e")
        return parse_capture(out, self.columns)[: self.rows]

    def row(self, number):
        """Row `number` (1-based) as text."""
        return self.text()[number - 1]

    def cursor(self):
        """The cursor as 1-based (column, row)."""
        x, y = self.tmux("display-message", "-p", "-t", "e2e",
                         "#{cursor_x},#{cursor_y}").strip().split(",")
        return int(x) + 1, int(y) + 1

    def cursor_visible(self):
        return self.tmux("display-message", "-p", "-t", "e2e", "#{cursor_flag}").strip() == "1"

    def screen_dump(self):
        return "\n".join("%2d |%s|" % (i + 1, line) for i, line in enumerate(self.text()))

    def timeout_dump(self):
        return "screen:\n" + self._dump_or_gone()

    def wait_screen(self, column, row, text, cursor, deadline=DEADLINE_S):
        """Text placed and the cursor where the screen waits for its key."""
        def check():
            line = self.row(row)
            return line[column - 1:column - 1 + len(text)] == text and self.cursor() == cursor
        return self.poll(check, "%r at column %d, row %d with the cursor at %s"
                         % (text, column, row, cursor), deadline)

    # --- input -------------------------------------------------------------

    def keys(self, text):
        """Types text literally (UTF-8 as UTF-8)."""
        self.tmux("send-keys", "-t", "e2e", "-l", text)

    def key(self, name):
        """A tmux key name: Enter, C-c, C-z, BSpace, ..."""
        self.tmux("send-keys", "-t", "e2e", name)

    def hex(self, *groups):
        """Raw bytes; each group (like "1b 5b 41") is sent by one send-keys."""
        args = []
        for group in groups:
            if args:
                args.append(";")
            args += ["send-keys", "-t", "e2e", "-H"] + group.split()
        self.tmux(*args)

    def resize(self, columns, rows):
        self.tmux("resize-window", "-t", "e2e", "-x", str(columns), "-y", str(rows))
        self.columns, self.rows = columns, rows

    def kill_pane(self):
        self.tmux("kill-pane", "-t", "e2e")

    def raw_output(self):
        return _read(self.output_path, binary=True) or b""

    # --- teardown ----------------------------------------------------------

    def close(self):
        """Kills this terminal's server, checks that it is gone, and removes
        this terminal's folder with the server's socket."""
        try:
            subprocess.run(["tmux", "-L", self.socket, "kill-server"], env=self.env,
                           capture_output=True)
            end = time.monotonic() + DEADLINE_S
            while self.server_pid and os.path.exists("/proc/%d" % self.server_pid) \
                    and _state(self.server_pid) != "Z":
                if time.monotonic() > end:
                    raise TimedOut("the tmux server %d did not end" % self.server_pid)
                time.sleep(0.01)
        finally:
            self._remove_dir()

    def _remove_dir(self):
        """Removes this terminal's folder. A pane's process may outlive its
        server for a moment (one that ignores the hang-up still writes its
        result), so a file that appears meanwhile is removed too."""
        end = time.monotonic() + DEADLINE_S
        shutil.rmtree(self.dir, ignore_errors=True)
        while os.path.exists(self.dir) and time.monotonic() < end:
            time.sleep(0.05)
            shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.pid and not self.ended():
            try:
                os.kill(self.pid, 9)
            except ProcessLookupError:
                pass
        self.close()

    def tmux(self, *args):
        done = subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null"] + list(args),
                              env=self.env, capture_output=True, text=True)
        if done.returncode != 0:
            raise RuntimeError("tmux %s: %s" % (" ".join(args), done.stderr.strip()))
        return done.stdout

    def _dump_or_gone(self):
        try:
            return self.screen_dump()
        except RuntimeError as error:
            return "(no screen: %s)" % error


def _quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


def _read(path, binary=False):
    try:
        with open(path, "rb" if binary else "r") as f:
            return f.read()
    except FileNotFoundError:
        return None


def _state(pid):
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return "gone"
