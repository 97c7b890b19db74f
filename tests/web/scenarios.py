"""Browser scenarios: the page of the web build in headless Chromium, played
by keys as a person would, and held against the terminal build where the two
must agree.

Usage: scenarios.py NAME   (ctest runs each by name; the environment names
the web build tree, the terminal binary, the clock preload and the melody
timeline helper)
"""
import base64
import contextlib
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

from browser import Browser, dos_colour
from harness import main, scenario

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from game import Game, load_word_bank  # noqa: E402
from terminal import Terminal  # noqa: E402

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WEB_BUILD = os.environ.get("WORTFINK_WEB_BUILD", os.path.join(SOURCE, "build-web"))
PAGE = os.path.join(WEB_BUILD, "wortfink.html")
SITE = os.path.join(WEB_BUILD, "site")
SERVE = os.path.join(SOURCE, "web", "serve.py")
NODE_MODULES = os.environ.get("WORTFINK_BROWSER_DRIVER",
                              os.path.join(SOURCE, "build-driver", "node_modules"))
# A clock reading in whole milliseconds, which both builds can be given.
CLOCK_MS = 1_767_225_600_123


def page_url():
    return "file://" + PAGE


def browser(**options):
    return Browser(NODE_MODULES).open(options.pop("url", page_url()), **options)


def check_no_page_errors(b):
    errors = b.page_errors()
    assert not errors, "errors on the page: %s" % errors


@scenario
def whole_game_from_a_file():
    """Jürgen plays ten turns from file://, right and wrong on purpose, to
    the closing notice; the screen stays with the line under it, whose button
    starts a new game."""
    with browser() as b:
        g = Game(b)
        g.setup(["Jürgen"])
        scores = g.play(["Jürgen"], rule=lambda player, round_: round_ % 3 != 0)
        g.final_standings_one("Jürgen", scores[0])
        b.keys(" ")
        g.play_again_prompt()
        b.keys("n")
        end = b.wait_end()
        assert end.startswith("The game has ended.") and "New game" in end, end
        rows = b.text()
        assert rows[10].rstrip() == "                German Wortfink", b.screen_dump()
        assert rows[18].rstrip() == "          much for playing.  Auf Wiedersehen!", b.screen_dump()
        check_no_page_errors(b)
        b.key("Enter")
        b.poll(lambda: b.end_line() is None, "the new page")
        g.opening()
        g.count_prompt()


@contextlib.contextmanager
def web_run(folder=SITE):
    """The server make web-run starts, on a free port; yields its address."""
    server = subprocess.Popen([sys.executable, SERVE, folder, "0"], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
    try:
        line = server.stdout.readline()
        assert line.startswith("Wortfink: http://127.0.0.1:"), line
        yield line.split(" ", 1)[1].strip()
    finally:
        server.terminate()
        server.wait()


@scenario
def served_by_web_run():
    """The site from the server make web-run starts, up to the first board."""
    with web_run() as url, browser(url=url) as b:
        g = Game(b)
        g.setup(["Ida"])
        g.board(1, "Ida", 0, 1)
        check_no_page_errors(b)
    # A second server on the same port cannot listen: one line says why.
    with socket.socket() as taken:
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        port = taken.getsockname()[1]
        second = subprocess.run([sys.executable, SERVE, SITE, str(port)], capture_output=True,
                                text=True, timeout=30)
    assert second.returncode == 1, second
    assert second.stderr.splitlines() == [
        "Wortfink: cannot serve on 127.0.0.1:%d: Address already in use "
        "(choose another with PORT=)" % port], second.stderr


def play_to_the_end(b, name):
    """A whole game of one player from the opening screen to the page's
    line under the screen."""
    g = Game(b)
    g.setup([name])
    scores = g.play([name], rule=lambda player, round_: round_ % 2 == 0)
    g.final_standings_one(name, scores[0])
    b.keys(" ")
    g.play_again_prompt()
    b.keys("n")
    end = b.wait_end()
    assert end.startswith("The game has ended."), end


@scenario
def site_installable_and_offline():
    """The site from make web-run passes Chromium's installability check;
    after that one visit the server stops, and a reload brings the opening
    screen back from the service worker's cache, the page and its scripts
    by the worker's routes (no worker's start-up on the way), and plays a
    whole game."""
    with Browser(NODE_MODULES) as b:
        with web_run() as url:
            b.open(url)
            Game(b).opening()
            b.poll(lambda: b.evaluate(
                "navigator.serviceWorker.ready.then((r) => !!r.active && "
                "r.active.state === 'activated')"), "the service worker to take over")
            b.poll(lambda: b.call("installability") == [], "an installable page", deadline=10)
        port = int(url.rstrip("/").rsplit(":", 1)[1])
        with socket.socket() as probe:
            assert probe.connect_ex(("127.0.0.1", port)) != 0, "the server still answers"
        b.call("reload")
        assert b.evaluate("navigator.serviceWorker.controller !== null"), "not from the cache"
        sources = b.evaluate(
            "[...performance.getEntriesByType('navigation'), ...performance.getEntriesByType("
            "'resource')].filter((e) => /\\/$|\\.(js|wasm)$/.test(e.name))"
            ".map((e) => [e.name, e.workerMatchedSourceType])")
        assert len(sources) >= 4 and all(kind == "cache" for _, kind in sources), sources
        play_to_the_end(b, "Offline Olga")
        check_no_page_errors(b)


def answer_first_question_right(g, b):
    """Uwe alone, sound on, answers his first question right; its verdict
    is still to come. Gives the answer's letter."""
    g.setup(["Uwe"], sound="y")
    g.board(1, "Uwe", 0, 1)
    b.keys("1")
    right = g.question(1, "Uwe", 0)
    b.keys(right)
    return right


def check_plays_with_sound_and_no_problems(url):
    """Sound on, a right answer: its phrase sounds at the wave's level, and
    nothing the page or the browser says about it is an error or warning."""
    with browser(url=url, meterAudio=True) as b:
        g = Game(b)
        right = answer_first_question_right(g, b)
        g.verdict(1, "Uwe", 0, right, right)
        b.keys(" ")
        g.board(1, "Uwe", g.points, 2)
        problems = b.call("problems")
        assert not problems, "%s: %s" % (url, problems)
        peak = b.evaluate("window.wortfinkPeak")
        assert 0.2 < peak < 0.3, "peak %.2f: not the wave's level" % peak
        return b.evaluate("""new Promise((resolve) => {
          document.addEventListener("securitypolicyviolation", () => resolve(true));
          const script = document.createElement("script");
          script.textContent = "window.wortfinkInline = true";
          document.body.append(script);
          setTimeout(() => resolve(false), 1000);
        })""")


@scenario
def plays_with_sound_and_a_clean_console_everywhere():
    """The single file from disk, the site from make web-run (which sends the
    folder's _headers, its Content-Security-Policy among them), and the site
    from a host that sends no such header (the page's <meta> line alone):
    each plays with sound and logs no error or warning. Both forms of the
    site's policy are in force: an inline script is refused."""
    assert not check_plays_with_sound_and_no_problems(page_url())
    with web_run() as url:
        assert check_plays_with_sound_and_no_problems(url), "the policy let an inline script run"
    with tempfile.TemporaryDirectory() as plain:
        folder = os.path.join(plain, "site")
        shutil.copytree(SITE, folder, ignore=shutil.ignore_patterns("_headers"))
        with web_run(folder) as url:
            assert check_plays_with_sound_and_no_problems(url), "the <meta> policy is not in force"


class Mirror:
    """The page and the terminal build side by side, with the same clock
    reading: every key goes to both, every screen the game waits on is read
    from both and must agree cell for cell, characters and colours."""

    def __init__(self, page, terminal):
        self.page, self.terminal = page, terminal
        self.compared = 0

    def __getattr__(self, name):
        return getattr(self.page, name)

    def keys(self, text):
        self.page.keys(text)
        self.terminal.keys(text)

    def key(self, name):
        self.page.key(name)
        self.terminal.key(name)

    def wait_screen(self, column, row, text, cursor, deadline=20.0):
        self.page.wait_screen(column, row, text, cursor, deadline)
        self.terminal.wait_screen(column, row, text, cursor, deadline)
        self.compare()

    def wait_cursor(self, column, row, deadline=20.0):
        self.page.wait_cursor(column, row, deadline)
        self.terminal.wait_cursor(column, row, deadline)
        self.compare()

    def compare(self):
        def differences():
            page, terminal = self.page.screen(), self.terminal.cells()
            wrong = []
            for y in range(25):
                for x in range(80):
                    shown, cell = page["text"][y][x], terminal[y][x]
                    colour = dos_colour(page["fg"][y][x], 7)
                    if shown != cell.char or (shown != " " and colour != cell.colour):
                        wrong.append((x + 1, y + 1, shown, colour, cell.char, cell.colour))
                    # The game paints on black only; so must the page.
                    if page["bg"][y][x] not in (-1, 0):
                        wrong.append((x + 1, y + 1, "background", page["bg"][y][x]))
            return wrong
        # A second look in case either was still drawing.
        wrong = differences() and time.sleep(0.3) or differences()
        assert not wrong, "page and terminal differ at (column, row, page char, colour, " \
            "terminal char, colour) %s\npage:\n%s\nterminal:\n%s" % (
                wrong[:8], self.page.screen_dump(), self.terminal.screen_dump())
        self.compared += 1


def fixed_clock_terminal(keep=None):
    env = {"LD_PRELOAD": os.environ["WORTFINK_FIXED_CLOCK_LIB"],
           "WORTFINK_FIXED_CLOCK_MS": str(CLOCK_MS),
           "ASAN_OPTIONS": "verify_asan_link_order=0"}
    return Terminal(os.environ["WORTFINK_BINARY"], env=env)


@scenario
def same_screens_as_the_terminal():
    """Two players through a whole game, once in the page and once in the
    terminal, both reading the same clock: the same words, answers and
    standings, every screen alike."""
    with browser(clockMs=CLOCK_MS) as b, fixed_clock_terminal() as t:
        t.go()
        m = Mirror(b, t)
        g = Game(m)
        names = ["Jürgen", "Åsa"]
        g.setup(names)
        scores = g.play(names, rule=lambda player, round_: (player + round_) % 3 != 0)
        m.wait_screen(27, 20, "PRESS ANY KEY TO CONTINUE.", (54, 20))
        m.keys(" ")
        g.play_again_prompt()
        assert m.compared > 60, "compared only %d screens" % m.compared
        assert scores, scores


@scenario
def typed_ahead_umlaut_and_ctrl_c_as_in_the_terminal():
    """Keys typed ahead of the prompts, a name with ü, and Ctrl+C at the
    sound prompt: the page shows what the terminal shows, "^C" where the
    cursor waited, and then says that the game ended."""
    with browser(clockMs=CLOCK_MS) as b, fixed_clock_terminal() as t:
        t.go()
        m = Mirror(b, t)
        g = Game(m)
        m.wait_screen(27, 20, "Press any key to continue.", (54, 20))
        m.keys(" 2Jürgen")
        m.key("Enter")
        m.keys("Ömer")
        m.key("Enter")
        g.sound_prompt()
        m.key("C-c")
        assert t.result()["exit_code"] == 255
        end = b.wait_end()
        assert "ended with Ctrl+C" in end, end
        # The screen each left, the terminal's as it was when the game ended.
        b.wait_text(12, 57, "^C")
        left = t.text_at_exit()
        assert b.text()[:len(left)] == left, "page:\n%s\nterminal:\n%s" % (
            b.screen_dump(), "\n".join(left))


@scenario
def keys_typed_before_the_opening_screen():
    """Keys typed while the page still loads, before the terminal and its
    opening screen are there (a capital, a Backspace, Enter), reach the
    game as keys typed ahead do; the terminal takes the keys after them.
    A Ctrl+C typed as early ends the game."""
    with browser(holdGame=True) as b:
        g = Game(b)
        b.keys(" 1Utx")
        b.key("BSpace")
        b.keys("e")
        b.key("Enter")
        assert b.text() == [], "a screen before the game started:\n" + b.screen_dump()
        b.evaluate("window.wortfinkStartGame()")
        g.sound_prompt()
        b.keys("n")
        g.board(1, "Ute", 0, 1)
        check_no_page_errors(b)
    with browser(holdGame=True) as b:
        b.keys(" ")
        b.key("C-c")
        b.evaluate("window.wortfinkStartGame()")
        end = b.wait_end()
        assert "ended with Ctrl+C" in end, end


ROWS_DRAWN = "document.querySelector('.xterm-rows').innerHTML"
GLYPH_WIDTHS_KEPT = "localStorage.getItem('wortfink-glyph-widths')"


@scenario
def glyph_widths_kept_for_the_next_visit():
    """The terminal measures the opening screen's glyphs and the page keeps
    their widths: the next visit measures only "W", which shows that its
    fonts measure as before, and draws the same rows. Widths kept with a
    "W" of another width (a font changed since), a record whose entries are
    no widths, or no record at all, are measured anew."""
    with browser(watchGlyphMeasures=True) as b:
        def opening_drawn():
            b.wait_screen(27, 20, "Press any key to continue.", (54, 20))
            return b.evaluate("window.wortfinkMeasured"), b.evaluate(ROWS_DRAWN)

        measured, rows = opening_drawn()
        assert len(measured) > 20, measured
        b.poll(lambda: b.evaluate(GLYPH_WIDTHS_KEPT) is not None, "the widths kept")
        b.call("reload")
        again, rows_again = opening_drawn()
        assert set(again) == {"W"}, again
        assert rows_again == rows

        other_fonts = json.loads(b.evaluate(GLYPH_WIDTHS_KEPT))
        no_widths = dict(other_fonts, flat=[7, None, {}, [87, "wide"]], other=[{}, "zz", [1, 2, 3]])
        other_fonts["w"] += 1
        for kept in (json.dumps(other_fonts), json.dumps(no_widths), "{not json"):
            b.evaluate("localStorage.setItem('wortfink-glyph-widths', %s)" % json.dumps(kept))
            b.call("reload")
            assert opening_drawn() == (measured, rows), kept
        check_no_page_errors(b)

@scenario
def ctrl_z_does_nothing():
    """Ctrl+Z where any key would go on, and among typed keys (a name with
    ë and a Backspace): it is no key, and the game goes on."""
    with browser() as b:
        g = Game(b)
        b.wait_screen(27, 20, "Press any key to continue.", (54, 20))
        before = b.screen()
        b.key("C-z")
        time.sleep(0.5)
        assert b.screen() == before, "Ctrl+Z was taken as a key:\n" + b.screen_dump()
        b.keys(" ")
        g.count_prompt()
        b.key("C-z")
        b.keys("1")
        g.name_prompt(1)
        b.keys("Zoëy")
        b.key("BSpace")
        b.key("C-z")
        b.wait_cursor(21, 12)
        g.expect_row(12, 18, "Zoë ")
        b.key("Enter")
        g.sound_prompt()
        assert b.end_line() is None
        check_no_page_errors(b)


PASTE = """(text) => {
  const data = new DataTransfer();
  data.setData("text/plain", text);
  document.querySelector(".xterm textarea").dispatchEvent(
      new ClipboardEvent("paste", {clipboardData: data, bubbles: true, cancelable: true}));
}"""


@scenario
def a_pasted_name():
    """A name pasted at the name prompt is echoed and kept as if typed."""
    with browser() as b:
        g = Game(b)
        g.opening()
        g.count_prompt()
        b.keys("1")
        g.name_prompt(1)
        b.evaluate("(%s)(%s)" % (PASTE, '"Jörg Müller"'))
        b.wait_cursor(18 + len("Jörg Müller"), 12)
        g.expect_row(12, 18, "Jörg Müller")
        b.key("Enter")
        g.sound_prompt()
        b.keys("n")
        g.board(1, "Jörg Müller", 0, 1)


def find_notes(samples, rate, level, bridge=0):
    """Runs of sound: [start, end) frames and the frequency from rising edges.
    Quiet stretches of at most bridge samples (the zero crossings of a
    band-limited wave) belong to the run around them."""
    notes = []
    i, count = 0, len(samples)
    while i < count:
        if abs(samples[i]) < level:
            i += 1
            continue
        start = i
        while i < count and (abs(samples[i]) >= level or any(
                abs(s) >= level for s in samples[i + 1:i + 1 + bridge])):
            i += 1
        edges = [j for j in range(start + 1, i) if samples[j] > 0 >= samples[j - 1]]
        hertz = (len(edges) - 1) * rate / (edges[-1] - edges[0]) if len(edges) > 1 else 0
        notes.append((start, i, hertz))
    return notes


def check_melody(exact=True, **options):
    """Sound on, every answer wrong, so the final standings play the whole
    melody alone, after the audio has rested at the last verdict: the samples
    the page sends to its output hold its 63 notes at their pitches, every
    start and end within 2 samples of where the phrase table puts it."""
    timeline = [tuple(int(v) for v in line.split()) for line in subprocess.run(
        [os.environ["WORTFINK_MELODY_TIMELINE"]], capture_output=True, text=True,
        check=True).stdout.splitlines()]
    with browser(recordAudio=True, **options) as b:
        g = Game(b)
        g.setup(["Uwe"], sound="y")
        for round_ in range(1, 11):
            g.board(1, "Uwe", 0, round_)
            b.keys("1")
            right = g.question(1, "Uwe", 0)
            wrong = "ABC"[("ABC".index(right) + 1) % 3]
            b.keys(wrong)
            g.verdict(1, "Uwe", 0, wrong, right)
            if round_ == 10:
                b.poll(lambda: b.evaluate("window.wortfinkRecording.rests") > 0,
                       "the audio to rest while the game waits")
            b.keys(" ")
        b.wait_screen(27, 20, "PRESS ANY KEY TO CONTINUE.", (54, 20), deadline=60)
        rate, samples = b.audio()
        check_no_page_errors(b)
    assert rate > 0 and len(samples) > 0, "nothing recorded"
    peak = max(abs(s) for s in samples)
    assert 0.2 * 32768 <= peak <= 0.3 * 32768, "peak %d: not a moderate, unclipped level" % peak
    notes = find_notes(samples, rate, peak // 4, bridge=0 if exact else 3)
    if not exact:
        # The browser's band-limited wave rings at its edges: the notes must
        # be there at their pitches, each boundary within a millisecond.
        assert len(notes) == len(timeline) == 63, "%d notes recorded" % len(notes)
        first = notes[0][0]
        for number, ((start, end, hertz), (want_hertz, start_ms, end_ms)) in enumerate(
                zip(notes, timeline), 1):
            assert abs(hertz - want_hertz) <= 2.0, "note %d: %.1f Hz" % (number, hertz)
            assert abs(start - first - start_ms * rate / 1000) <= rate / 1000, "note %d" % number
            assert abs(end - first - end_ms * rate / 1000) <= rate / 1000, "note %d" % number
        return
    assert len(notes) == len(timeline) == 63, "%d notes recorded, %d in the table" % (
        len(notes), len(timeline))
    first = notes[0][0]
    worst = 0.0
    for number, ((start, end, hertz), (want_hertz, start_ms, end_ms)) in enumerate(
            zip(notes, timeline), 1):
        assert abs(hertz - want_hertz) <= 1.0, "note %d: %.1f Hz, not %d" % (number, hertz, want_hertz)
        for what, frame, ms in (("start", start, start_ms), ("end", end, end_ms)):
            error = (frame - first) - ms * rate / 1000
            worst = max(worst, abs(error))
            assert abs(error) <= 2, "note %d: %s %.1f samples off the table" % (number, what, error)
    print("melody: 63 notes, worst boundary %.2f samples at %d Hz" % (worst, rate))


@scenario
def sound_refused_plays_on():
    """Sound on where the browser refuses audio: a right answer's phrase
    passes in silence with its time, and the game goes on."""
    with browser(refuseAudio=True) as b:
        g = Game(b)
        right = answer_first_question_right(g, b)
        started = time.monotonic()
        g.verdict(1, "Uwe", 0, right, right)
        assert time.monotonic() - started >= 1.5, "the phrase did not take its time"
        b.keys(" ")
        g.board(1, "Uwe", g.points, 2)
        assert b.end_line() is None
        check_no_page_errors(b)


@scenario
def melody_on_the_audio_thread():
    """The melody as a page from a file or a secure context makes it, in an
    AudioWorklet (see check_melody)."""
    check_melody()


@scenario
def melody_without_an_audio_worklet():
    """The melody where the page has no AudioWorklet (no secure context), so
    the browser's own square wave plays it: its notes at their pitches, each
    boundary within a millisecond of the table."""
    check_melody(exact=False, noAudioWorklet=True)


TIMER_COUNTER = """(() => {
  window.wortfinkTimerCalls = 0;
  for (const name of ["setTimeout", "setInterval", "requestAnimationFrame", "queueMicrotask"]) {
    const original = window[name];
    window[name] = function(callback, ...rest) {
      const counted = typeof callback === "function"
          ? function(...args) { window.wortfinkTimerCalls++; return callback.apply(this, args); }
          : callback;
      return original.call(window, counted, ...rest);
    };
  }
})()"""


@scenario
def no_timer_while_waiting_for_a_key():
    """While the game waits for a key, nothing of the page's own runs: no
    timer, interval or animation frame fires, and the page's main thread
    stays idle."""
    with browser() as b:
        g = Game(b)
        g.opening()
        g.count_prompt()
        b.evaluate(TIMER_COUNTER)
        b.poll(lambda: b.evaluate("new Promise(r => setTimeout(() => r(true), 1500))"),
               "a settled page")
        calls = b.evaluate("window.wortfinkTimerCalls")
        before = b.call("metrics")
        b.evaluate("new Promise(r => setTimeout(() => r(true), 3000))")
        after = b.call("metrics")
        ran = b.evaluate("window.wortfinkTimerCalls") - calls
        assert ran <= 1, "%d timer callbacks ran while the game waited" % ran
        busy_ms = (after["TaskDuration"] - before["TaskDuration"]) * 1000
        assert busy_ms < 150, "the page worked %.0f ms in 3 s of waiting" % busy_ms
        b.keys("1")
        g.name_prompt(1)


@scenario
def a_crash_shows_a_line():
    """A trap in the program (its memory spoiled under it) shows a one-line
    message under the screen instead of a frozen page."""
    with browser(crashable=True) as b:
        g = Game(b)
        g.opening()
        g.count_prompt()
        b.evaluate("window.wortfinkSpoil()")
        b.keys("1")
        end = b.wait_end()
        assert end.startswith("Wortfink stopped after an internal error"), end
        assert "\n" not in end and "Reload" in end, end


OWN_WORDS = os.path.join(SOURCE, "tests", "word_lists")
OWN_FILES = ["school.kvtml", "town.tsv"]


def own_bank():
    """The bank of the two files as the terminal build reads them (expat for
    the KVTML file), which the page, with the browser's parser, must play."""
    bank = load_word_bank([os.path.join(OWN_WORDS, name) for name in OWN_FILES])
    assert sorted(bank) == ["Classroom", "Doing", "Things", "town"], sorted(bank)
    return bank


# Drops files (name: base64 bytes) on the page as a person would from a file manager.
DROP = """(files => {
  const transfer = new DataTransfer();
  for (const [name, data] of Object.entries(files)) {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    transfer.items.add(new File([bytes], name));
  }
  document.body.dispatchEvent(new DragEvent("drop", {dataTransfer: transfer, bubbles: true,
                                                     cancelable: true}));
})(%s)"""
# Undefined while a reloaded page is still reading its head, which holds
# the wasm in the single file.
OWN_WORDS_STATUS = "document.getElementById('own-words-status')?.textContent"
OWN_WORDS_KEPT = "localStorage.getItem('wortfink.ownWords')"
OWN_WORDS_REPORT = "[...document.querySelectorAll('#own-words-report li')].map(li => li.textContent)"


def page_value(b, expression):
    """The expression's value on the page, None while a reload replaces it."""
    try:
        return b.evaluate(expression)
    except RuntimeError as error:
        if "context was destroyed" in str(error) or "detached" in str(error):
            return None
        raise


def open_own_words(b):
    """The page's menu opened, and in it the panel of own words, as a
    player's two clicks would leave them."""
    for selector in ("#menu", "#own-words"):
        if not b.evaluate("document.querySelector(%s).open" % json.dumps(selector)):
            b.call("click", selector=selector + " > summary")


def wait_status(b, text):
    return b.poll(lambda: text in (page_value(b, OWN_WORDS_STATUS) or ""),
                  "%r in the own words' status" % text)


def drop_files(b, *names):
    files = {}
    for name in names:
        with open(os.path.join(OWN_WORDS, name), "rb") as f:
            files[name] = base64.b64encode(f.read()).decode("ascii")
    b.evaluate(DROP % json.dumps(files))


def first_board_category(b, bank=None):
    g = Game(b, bank)
    g.setup(["Ida"])
    g.board(1, "Ida", 0, 1)
    return g.category


@scenario
def own_words_dropped_on_the_page():
    """A KVTML file and a tab-separated one dropped at the opening screen:
    the page shows the loader's lines, starts afresh with the list, and a
    whole game asks only its words, each question's answers from one of its
    categories. After a reload the list is still in play; back to the
    built-in words, it is gone, and stays gone after a reload. The site
    from make web-run, under its Content-Security-Policy; the other
    scenarios of the panel take the single file."""
    bank = own_bank()
    with web_run() as url, browser(url=url) as b:
        b.wait_screen(27, 20, "Press any key to continue.", (54, 20))
        drop_files(b, *OWN_FILES)
        wait_status(b, "Words in play: school.kvtml, town.tsv.")
        report = b.evaluate(OWN_WORDS_REPORT)
        assert report == ["Classroom / Classroom: 3 words", "Things / Things: 4 words",
                          "Doing / Doing: 4 words", "town / town: 4 words"], report
        g = Game(b, bank)
        g.setup(["Jürgen"], bank_lines=[
            "           choice game has 15 words in 4 categories, including Classroom,",
            "           Things, and Doing."])
        scores = g.play(["Jürgen"], rule=lambda player, round_: round_ % 2 == 0)
        g.final_standings_one("Jürgen", scores[0])
        check_no_page_errors(b)

        b.call("reload")
        assert first_board_category(b, bank) in bank
        assert "school.kvtml, town.tsv" in b.evaluate(OWN_WORDS_STATUS)

        b.call("reload")
        b.wait_screen(27, 20, "Press any key to continue.", (54, 20))
        open_own_words(b)
        b.call("click", selector="#own-words-builtin")
        wait_status(b, "Words in play: the built-in ones.")
        assert first_board_category(b) not in bank
        b.call("reload")
        assert first_board_category(b) not in bank
        assert b.evaluate(OWN_WORDS_KEPT) is None
        check_no_page_errors(b)


@scenario
def own_words_chosen_during_a_game():
    """Files chosen in the panel's file chooser after the opening screen
    wait for the next game: this one plays on with the built-in words, and
    after "another game" the next board is of the list, which the panel then
    names."""
    bank = own_bank()
    with browser() as b:
        g = Game(b)
        g.setup(["Ida"])
        g.board(1, "Ida", 0, 1)
        open_own_words(b)
        b.call("upload", selector="#own-words-files",
               paths=[os.path.join(OWN_WORDS, name) for name in OWN_FILES])
        wait_status(b, "school.kvtml, town.tsv is played from the next game.")
        scores = g.play(["Ida"])
        g.final_standings_one("Ida", scores[0])
        b.keys(" ")
        g.play_again_prompt()
        b.keys("y")
        g.same_players_prompt()
        b.keys("y")
        g.sound_prompt()
        b.keys("n")
        Game(b, bank).board(1, "Ida", 0, 1)
        wait_status(b, "Words in play: school.kvtml, town.tsv.")
        check_no_page_errors(b)


@scenario
def own_words_that_do_not_load():
    """Files with problems change nothing: the page lists each problem, with
    the lesson and entry where the browser's parser gives no line, and the
    built-in words stay in play."""
    with browser() as b:
        b.wait_screen(27, 20, "Press any key to continue.", (54, 20))
        with open(os.path.join(OWN_WORDS, "school.kvtml"), encoding="utf-8") as f:
            missing = f.read()
        missing = missing.replace("<text>der Stuhl</text>", "<text></text>")
        broken = missing.replace("</entries>", "</entry>")
        large = "Tür\tdoor\n" * (1024 * 1024 // 9 + 1)
        files = {"missing.kvtml": missing, "broken.kvtml": broken, "large.tsv": large}
        b.evaluate(DROP % json.dumps({name: base64.b64encode(text.encode()).decode("ascii")
                                      for name, text in files.items()}))
        wait_status(b, "cannot be played")
        report = b.evaluate(OWN_WORDS_REPORT)
        assert 'missing.kvtml: entry "2" has no German text' in report, report
        assert any(line.startswith("broken.kvtml:") and "malformed XML" in line
                   for line in report), report
        assert "large.tsv: is larger than 1 MB (%d bytes)" % len(large.encode()) in report, report
        assert b.evaluate(OWN_WORDS_KEPT) is None

        # A remembered list that no longer loads (changed in storage) is
        # forgotten, and so is one that is no list at all.
        too_long = [["Things", "Things", "die Weltmeisterschaftsqualifikation", "the qualifier"]]
        for stored, status in ((json.dumps({"name": "old.kvtml", "rows": too_long * 3}),
                                "The remembered list old.kvtml no longer loads"),
                               ("{not json", "Words in play: the built-in ones.")):
            # The driver's reload waits for the new page: the old one's status
            # may already name the built-in words.
            b.evaluate("localStorage.setItem('wortfink.ownWords', %s)" % json.dumps(stored))
            b.call("reload")
            wait_status(b, status)
            assert b.evaluate(OWN_WORDS_KEPT) is None
        g = Game(b)
        g.setup(["Ida"])
        g.board(1, "Ida", 0, 1)
        check_no_page_errors(b)


if __name__ == "__main__":
    main()
