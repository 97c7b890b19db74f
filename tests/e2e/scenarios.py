"""End-to-end scenarios on the real wortfink binary in a private tmux server.

Usage: scenarios.py WORTFINK NAME   (one scenario; ctest runs each by name)
       scenarios.py --list         (the names, for cmake)
"""
import gzip
import os
import re
import subprocess
import sys
import tempfile
import time

from game import LIGHT_GREEN, Game, load_word_bank
from terminal import Terminal

ALTERNATE_SCREEN = re.compile(rb"\x1b\[\?(1049|1047|47)[hl]")
SCENARIOS = {}


def scenario(function):
    SCENARIOS[function.__name__] = function
    return function


def check_clean_exit(t, result, code):
    """Exit code, the terminal's modes as found, and no process left behind."""
    assert result["exit_code"] == code, "exit %s, expected %d" % (result, code)
    assert result["stty_before"] and result["stty_after"] == result["stty_before"], (
        "stty -g changed:\n before %s\n after  %s" % (result["stty_before"], result["stty_after"]))
    t.poll(lambda: not t.session_processes(result["session"]), "no process left in the session", 5)


def check_break_shown(t):
    """"^C" exactly once on the screen the program left."""
    text = "\n".join(t.text_at_exit())
    assert text.count("^C") == 1, "expected one ^C:\n" + text


@scenario
def one_player_game(program):
    """Jürgen plays ten turns, right and wrong on purpose, to the closing
    notice: exit 0, the notice left on the normal screen."""
    with Terminal(program) as t:
        g = Game(t.go())
        g.setup(["Jürgen"])
        scores = g.play(["Jürgen"], rule=lambda player, round_: round_ % 3 != 0)
        g.final_standings_one("Jürgen", scores[0])
        t.keys(" ")
        g.play_again_prompt()
        t.keys("n")
        result = t.result()
        check_clean_exit(t, result, 0)
        g.closing_notice_left()
        assert not ALTERNATE_SCREEN.search(t.raw_output()), "the game used the alternate screen"


@scenario
def two_players_replay_new_players(program):
    """Two players, one with a name of control bytes, through round
    summaries and standings; another game with one new player."""
    controls = "☺☻♦♣♠♫☼►◄"
    with Terminal(program) as t:
        g = Game(t.go())
        g.opening()
        g.count_prompt()
        t.keys("2")
        g.type_name(1, "Anna")
        g.type_name(2, controls, hex_bytes="01 02 04 05 06 0e 0f 10 11")
        g.sound_prompt()
        t.keys("N")
        names = ["Anna", controls]
        scores = g.play(names, rule=lambda player, round_: (player + round_) % 2 == 0)
        t.wait_screen(27, 20, "PRESS ANY KEY TO CONTINUE.", (54, 20))
        leader = 0 if scores[0] >= scores[1] else 1
        standings = "\n".join(t.text())
        for name, score in zip(names, scores):
            assert "%s, with %d points you are " % (name, score) in standings, t.screen_dump()
        if scores[0] == scores[1]:
            g.expect_row(7, 35, "IT`S A TIE!")
        else:
            g.expect_row(7, 1, "%s, with %d points" % (names[leader], scores[leader]))
        t.keys(" ")
        g.play_again_prompt()
        t.keys("y")
        g.same_players_prompt()
        t.keys("n")
        g.count_prompt()  # no opening screen on a replay
        t.keys("1")
        g.type_name(1, "Bert")
        g.sound_prompt()
        t.keys("n")
        scores = g.play(["Bert"], rule=lambda player, round_: round_ % 2 == 0)
        g.final_standings_one("Bert", scores[0])
        t.keys(" ")
        g.play_again_prompt()
        t.keys("N")
        check_clean_exit(t, t.result(), 0)
        g.closing_notice_left()


# Invalid input at a prompt: what is sent, and the character shown for it
# after "SELECTION " (keys without a character show as a blank).
INVALID_INPUTS = [
    ("literal", "x", "x"),
    ("hex", ["1b 5b 41"], " "),           # up arrow, CSI
    ("hex", ["1b 4f 50"], " "),           # F1, SS3
    ("hex", ["1b 5b 5b 41"], " "),        # F1 of the Linux console
    ("hex", ["1b 5b 31 3b 35 43"], " "),  # Ctrl+Right
    ("hex", ["1b 5b", "31 35 7e"], " "),  # F5 split across two writes
    ("hex", ["c3", "bc"], "ü"),           # UTF-8 split across two writes
    ("hex", ["01"], "☺"),                 # Ctrl+A
    ("literal", "\t", "○"),
    ("hex", ["1b"], "←"),                 # a lone Esc, settled by its timeout
]


def try_invalid_keys(g, upper, key_at, cursor, rows):
    """Sends every invalid input at the current prompt; rows(shown) gives the
    (row, column, text) lines the prompt must then show."""
    t = g.t
    for kind, data, shown in INVALID_INPUTS:
        # A visible invalid key first, so that each message below is new.
        t.keys("q")
        t.wait_screen(key_at[0], key_at[1], "Q" if upper else "q", cursor)
        if kind == "literal":
            t.keys(data)
        else:
            t.hex(*data)
        if upper and shown.isalpha() and shown.isascii():
            shown = shown.upper()
        t.wait_screen(key_at[0], key_at[1], shown, cursor)
        for row, column, text in rows(shown):
            g.expect_row(row, column, text)


@scenario
def invalid_keys_at_every_prompt(program):
    """Letters, arrows, function keys, split sequences, UTF-8, control
    bytes and a lone Esc at each of the six prompts."""
    with Terminal(program) as t:
        g = Game(t.go())
        g.opening()
        g.count_prompt()
        try_invalid_keys(g, False, (39, 12), (54, 14), lambda k: [
            (12, 29, "SELECTION " + k), (12, 41, "IS INVALID."),
            (14, 25, "PLEASE CHOOSE 1, 2, 3, OR 4.")])
        t.keys("1")
        g.type_name(1, "Eve")
        g.sound_prompt()
        try_invalid_keys(g, True, (39, 12), (50, 14), lambda k: [
            (12, 1, " " * 28 + "SELECTION " + k), (12, 41, "IS INVALID."),
            (14, 29, "PLEASE PRESS Y OR N.")])
        t.keys("n")
        g.board(1, "Eve", 0, 1)
        try_invalid_keys(g, False, (16, 22), (56, 22), lambda k: [
            (22, 1, "     SELECTION " + k + " IS INVALID.  PLEASE ENTER 1, 2, OR 3.")])
        t.keys("1")
        right = g.question(1, "Eve", 0)
        try_invalid_keys(g, True, (20, 22), (61, 22), lambda k: [
            (22, 10, "SELECTION " + k), (22, 22, "IS INVALID.  PLEASE CHOOSE A, B, OR C.")])
        t.keys(right)
        score = g.verdict(1, "Eve", 0, right, right)
        t.keys(" ")
        for round_ in range(2, 11):
            score = g.turn(1, "Eve", score, round_)
        g.final_standings_one("Eve", score)
        t.keys(" ")
        g.play_again_prompt()
        try_invalid_keys(g, True, (28, 12), (68, 12), lambda k: [
            (12, 15, "   SELECTION " + k + " IS INVALID.  PLEASE TYPE `Y` OR `N` :")])
        t.keys("y")
        g.same_players_prompt()
        try_invalid_keys(g, True, (25, 12), (65, 12), lambda k: [
            (12, 15, "SELECTION " + k), (12, 30, "IS INVALID.  PLEASE TYPE `Y` OR `N` :")])
        t.keys("y")
        g.sound_prompt()
        t.keys("n")
        g.board(1, "Eve", 0, 1)  # same player, score back to 0
        t.key("C-c")
        check_clean_exit(t, t.result(), 255)
        check_break_shown(t)


@scenario
def utf8_name_everywhere(program):
    """A name typed in UTF-8, with a Backspace, shown as typed on the name
    prompt, the board, the question, the round summary and the standings."""
    with Terminal(program) as t:
        g = Game(t.go())
        g.opening()
        g.count_prompt()
        t.keys("2")
        g.name_prompt(1)
        t.keys("Jürgenx")
        t.key("BSpace")
        t.wait_cursor(24, 12)
        g.expect_row(12, 18, "Jürgen ")
        t.key("Enter")
        g.type_name(2, "Åsa Öß")
        g.sound_prompt()
        t.keys("n")
        scores = [g.turn(1, "Jürgen", 0, 1), 0]
        scores[1] = g.turn(2, "Åsa Öß", 0, 1, right=False)
        g.round_summary(1, ["Jürgen", "Åsa Öß"], scores)
        g.board(1, "Jürgen", scores[0], 2)
        t.key("C-c")
        check_clean_exit(t, t.result(), 255)


@scenario
def locale_unset(program):
    """LANG unset: the game asks the terminal what it shows. tmux answers as
    the UTF-8 terminal it is, so a name typed in UTF-8 and the German words
    of a turn show as they are. GNU screen started in that locale is a
    terminal of single bytes: a name typed in Latin-1 is read, and shown in
    ASCII the German way."""
    # The wrapper is Python, which would otherwise set LC_CTYPE=C.UTF-8 for
    # the program in the C locale.
    unset = {"LANG": "", "LC_ALL": "", "LC_CTYPE": "", "PYTHONCOERCECLOCALE": "0"}
    with Terminal(program, env=unset) as t:
        g = Game(t.go())
        g.setup(["Jürgen"])
        g.turn(1, "Jürgen", 0, 1)
        t.key("C-c")
        check_clean_exit(t, t.result(), 255)
    with tempfile.TemporaryDirectory(prefix="wortfink-e2e-screen-") as sockets:
        with Terminal(program, pane_command="exec screen -q -c /dev/null {wrapper}",
                      env=dict(unset, SCREENDIR=sockets)) as t:
            g = Game(t.go())
            g.opening()
            g.count_prompt()
            t.keys("1")
            g.type_name(1, "Juergen", hex_bytes="4a fc 72 67 65 6e")
            g.sound_prompt()
            t.keys("n")
            g.board(1, "Juergen", 0, 1)
            shown = t.text()
            assert all(ord(c) < 0x80 for line in shown for c in line), "\n".join(shown)
            t.key("C-c")
            check_clean_exit(t, t.result(), 255)


def snapshot(t):
    """Text, the colour of every visible character, and the cursor."""
    cells = t.cells()
    return t.text(), [[c.colour if c.char != " " else None for c in row] for row in cells], \
        t.cursor()


@scenario
def resize_and_back(program):
    """60 x 20 shows the notice asking for a larger window; back at 80 x 25
    the same screen, colours and cursor return."""
    with Terminal(program) as t:
        g = Game(t.go())
        g.setup(["Ida"])
        g.board(1, "Ida", 0, 1)
        before = snapshot(t)
        t.resize(60, 20)
        t.poll(lambda: "needs a window" in "\n".join(t.text()), "the small-window notice")
        assert "80" in "\n".join(t.text()), t.screen_dump()
        t.resize(80, 25)
        t.poll(lambda: snapshot(t) == before, "the board again after the resize")
        t.keys("1")
        g.question(1, "Ida", 0)
        t.key("C-c")
        check_clean_exit(t, t.result(), 255)


# What terminals send on their own: a colour reply (BEL and ST), a device
# control string, mouse reports (X10, SGR press and release, urxvt), focus
# in and out, a cursor position report and device attributes.
TERMINAL_REPLIES = [
    b"\x1b]11;rgb:0000/0000/0000\x07",
    b"\x1b]10;rgb:ffff/ffff/ffff\x1b\\",
    b"\x1bP1$r0m\x1b\\",
    b"\x1b[M !!",
    b"\x1b[<0;12;7M", b"\x1b[<0;12;7m",
    b"\x1b[32;12;7M",
    b"\x1b[I", b"\x1b[O",
    b"\x1b[24;80R",
    b"\x1b[?62;22c",
]
SETTLE_S = 0.7  # longer than the decoder waits for the rest of a sequence


def replies_change_nothing(t):
    """Sends every reply; once even a partial sequence would have settled,
    the screen, its colours and the cursor are as before."""
    before = snapshot(t)
    for reply in TERMINAL_REPLIES:
        t.hex(" ".join("%02x" % byte for byte in reply))
    time.sleep(SETTLE_S)
    assert snapshot(t) == before, "a reply was taken as a key:\n" + t.screen_dump()


@scenario
def terminal_replies_are_no_keys(program):
    """Replies and reports at the opening screen, the count prompt, the name
    prompt, the board and the question play nothing; keypad Enter and 1 in
    application mode end the name and choose column 1."""
    with Terminal(program) as t:
        g = Game(t.go())
        t.wait_screen(27, 20, "Press any key to continue.", (54, 20))
        replies_change_nothing(t)
        t.keys(" ")
        g.count_prompt()
        replies_change_nothing(t)
        t.keys("1")
        g.name_prompt(1)
        replies_change_nothing(t)
        t.keys("Ann")
        t.hex("1b 4f 4d")  # keypad Enter
        g.sound_prompt()
        t.keys("n")
        g.board(1, "Ann", 0, 1)
        replies_change_nothing(t)
        t.hex("1b 4f 71")  # keypad 1
        g.question(1, "Ann", 0)
        replies_change_nothing(t)
        t.key("C-c")
        check_clean_exit(t, t.result(), 255)


@scenario
def suspend_and_resume(program):
    """Ctrl+Z from an interactive shell gives the shell its terminal back as
    it was; fg brings the same screen back and the game goes on."""
    shell = "PS1='$ ' exec bash --norc --noprofile -i"
    with Terminal(program, pane_command=shell) as t:
        t.poll(lambda: "$" in t.row(1), "the shell prompt")
        saved = lambda name: os.path.join(t.dir, name)
        t.keys("stty -g > %s; clear; %s" % (saved("before"), program))
        t.key("Enter")
        g = Game(t)
        g.setup(["Max"])
        g.board(1, "Max", 0, 1)
        t.keys("1")
        right = g.question(1, "Max", 0)
        before = snapshot(t)
        t.key("C-z")
        t.poll(lambda: "Stopped" in "\n".join(t.text()), "the shell's Stopped line")
        t.keys("stty -g > %s" % saved("stopped"))
        t.key("Enter")
        read = lambda name: (open(saved(name)).read().strip() if os.path.exists(saved(name))
                             else None)
        t.poll(lambda: read("stopped"), "stty -g from the shell")
        assert read("stopped") == read("before"), "terminal not restored on Ctrl+Z"
        t.keys("fg")
        t.key("Enter")
        t.poll(lambda: snapshot(t) == before, "the question screen after fg")
        t.keys(right)
        g.verdict(1, "Max", 0, right, right)
        t.key("C-c")
        t.poll(lambda: t.row(23).startswith("$"), "the shell prompt after the game")
        # fg's status is the game's; a list after the game would have run at the stop.
        t.keys("echo $? > %s; stty -g > %s" % (saved("rc"), saved("after")))
        t.key("Enter")
        t.poll(lambda: read("after"), "the shell's stty -g")
        assert read("rc") == "255", read("rc")
        assert read("after") == read("before"), "terminal not restored at the end"
        check_break_shown(t)


@scenario
def suspend_during_a_phrase(program):
    """Ctrl+Z while a phrase plays stops the game at once, not once the
    phrase has ended; after fg the phrase plays on, and a key typed before
    the Ctrl+Z is kept for the prompt after it."""
    shell = "PS1='$ ' exec bash --norc --noprofile -i"
    with Terminal(program, pane_command=shell) as t:
        t.poll(lambda: "$" in t.row(1), "the shell prompt")
        t.keys("clear; %s" % program)
        t.key("Enter")
        g = Game(t)
        g.setup(["Max"], sound="y")
        g.board(1, "Max", 0, 1)
        t.keys("1")
        right = g.question(1, "Max", 0)
        t.keys(right)
        t.wait_text(15, 10, "YES, ANSWER %s IS CORRECT." % right)
        playing = snapshot(t)
        t.keys("x")
        t.key("C-z")
        t.poll(lambda: "Stopped" in "\n".join(t.text()), "the shell's Stopped line")
        t.keys("fg")
        t.key("Enter")
        # Stopped only after the phrase, the game would come back past it.
        t.poll(lambda: snapshot(t) == playing, "the phrase's screen again after fg")
        g.board(1, "Max", g.points, 2)
        t.key("C-c")
        t.poll(lambda: t.row(23).startswith("$"), "the shell prompt after the game")


def check_all_black(t, screen):
    left = [(column + 1, row + 1) for row, cells in enumerate(t.cells())
            for column, cell in enumerate(cells) if cell.background != 0]
    assert not left, "%s: %d cells not black, the first at %s\n%s" % (
        screen, len(left), left[:4], t.screen_dump())


@scenario
def gnu_screen_painted_black(program):
    """GNU screen erases to the terminal's own background and its terminfo
    entries say so: every cell of the 80 x 25 area is black there all the
    same, on the opening screen and on the screen drawn over it."""
    with tempfile.TemporaryDirectory(prefix="wortfink-e2e-screen-") as sockets:
        with Terminal(program, pane_command="exec screen -q -c /dev/null {wrapper}",
                      env={"SCREENDIR": sockets}) as t:
            g = Game(t.go())
            t.wait_screen(27, 20, "Press any key to continue.", (54, 20))
            check_all_black(t, "the opening screen")
            t.keys(" ")
            g.count_prompt()
            check_all_black(t, "the count prompt")
            t.key("C-c")
            check_clean_exit(t, t.result(), 255)


# --- the ways out ------------------------------------------------------------


@scenario
def exit_ctrl_c_at_prompt(program):
    with Terminal(program) as t:
        g = Game(t.go())
        g.opening()
        g.count_prompt()
        t.key("C-c")
        check_clean_exit(t, t.result(), 255)
        rows = t.text_at_exit()
        assert rows[11].startswith(" " * 24 + "PLEASE CHOOSE 1, 2, 3, OR 4. ^C"), "\n".join(rows)
        assert "\n".join(rows).count("^C") == 1, "\n".join(rows)


@scenario
def exit_ctrl_c_during_melody(program):
    """Sound on, a right answer starts the first phrase; Ctrl+C during it.
    The cursor shows at the prompt, not while the phrase plays, and again
    once the game is gone."""
    with Terminal(program) as t:
        g = Game(t.go())
        g.setup(["Uwe"], sound="y")
        g.board(1, "Uwe", 0, 1)
        t.keys("1")
        right = g.question(1, "Uwe", 0)
        assert t.cursor_visible(), "no cursor at the question's prompt"
        t.keys(right)
        t.wait_text(15, 10, "YES, ANSWER %s IS CORRECT." % right)
        assert not t.cursor_visible(), "the cursor shows while the phrase plays"
        assert "PRESS ANY KEY" not in t.row(22), "the phrase had ended already"
        t.key("C-c")
        result = t.result()
        check_clean_exit(t, result, 255)
        check_break_shown(t)
        assert "PRESS ANY KEY" not in t.row(22), "Ctrl+C waited for the phrase to end"
        # A dead pane's cursor tells nothing: the last word the game sent does.
        raw = t.raw_output()
        assert raw.rfind(b"\x1b[?25h") > raw.rfind(b"\x1b[?25l"), "the cursor was left hidden"
        # A dead pane's cursor tells nothing: the last word the game sent does.
        raw = t.raw_output()
        assert raw.rfind(b"\x1b[?25h") > raw.rfind(b"\x1b[?25l"), "the cursor was left hidden"


# Phrase Y, and all eight phrases: notes, gaps and final waits, in seconds.
FIRST_PHRASE_S = 2.008
WHOLE_MELODY_S = 16.120


@scenario
def sound_on_without_a_device(program):
    """Sound on where ALSA has no usable device: the game plays through
    silently, nothing is printed, and the phrases still take their time."""
    with tempfile.TemporaryDirectory(prefix="wortfink-e2e-alsa-") as alsa_dir:
        config = os.path.join(alsa_dir, "asound.conf")
        with open(config, "w") as f:
            f.write("pcm.!default { type hw card 9 }\n")
        play_without_a_device(program, config)


def play_without_a_device(program, config):
    with Terminal(program, env={"ALSA_CONFIG_PATH": config}) as t:
        g = Game(t.go())
        g.setup(["Uwe"], sound="y")
        g.board(1, "Uwe", 0, 1)
        t.keys("1")
        right = g.question(1, "Uwe", 0)
        start = time.monotonic()
        t.keys(right)
        score = g.verdict(1, "Uwe", 0, right, right)
        phrase_s = time.monotonic() - start
        assert phrase_s >= FIRST_PHRASE_S, "the first phrase took only %.3f s" % phrase_s
        t.keys(" ")
        for round_ in range(2, 10):
            score = g.turn(1, "Uwe", score, round_, right=False)
        g.board(1, "Uwe", score, 10)
        t.keys("1")
        right = g.question(1, "Uwe", score)
        wrong = "ABC"[("ABC".index(right) + 1) % 3]
        t.keys(wrong)
        g.verdict(1, "Uwe", score, wrong, right)
        # Timed from before the key that ends the last turn, so a slow send
        # can only lengthen what is measured.
        start = time.monotonic()
        t.keys(" ")
        t.wait_screen(27, 20, "PRESS ANY KEY TO CONTINUE.", (54, 20), deadline=60)
        melody_s = time.monotonic() - start
        assert melody_s >= WHOLE_MELODY_S, "the final melody took only %.3f s" % melody_s
        print("first phrase %.3f s, final melody %.3f s" % (phrase_s, melody_s))
        t.keys(" ")
        g.play_again_prompt()
        t.keys("n")
        check_clean_exit(t, t.result(), 0)
        g.closing_notice_left()
        # ALSA's own messages begin "ALSA lib" and name the pcm.
        output = t.raw_output()
        for word in (b"ALSA", b"pcm", b"snd_"):
            assert word not in output, "%r reached the terminal" % word


@scenario
def exit_sigterm(program):
    with Terminal(program) as t:
        g = Game(t.go())
        g.setup(["Tom"])
        g.board(1, "Tom", 0, 1)
        os.kill(t.pid, 15)
        check_clean_exit(t, t.result(), 1)


def hang_up(t):
    """Closes the pane; returns (seconds until the program was gone, CPU
    seconds it used after the hang-up)."""
    cpu_before = t.cpu_ns()
    closed = time.monotonic_ns()
    t.kill_pane()
    result = t.result(deadline=5)
    gone_s = (result["ended_ns"] - closed) / 1e9
    cpu_s = result["cpu_s"] - cpu_before / 1e9
    print("hang-up: gone after %.3f s, %.4f s CPU after the hang-up" % (gone_s, cpu_s))
    assert gone_s < 1.0, "still running %.3f s after the hang-up" % gone_s
    # A loop on the closed terminal burns the CPU until the game is gone;
    # restoring and leaving take a few milliseconds even under sanitizers.
    assert cpu_s < 0.25, "%.4f s of CPU after the hang-up: it spun" % cpu_s
    t.poll(lambda: not t.session_processes(result["session"]), "no process left", 5)
    return result


@scenario
def exit_sighup_by_closing_the_pane(program):
    with Terminal(program) as t:
        g = Game(t.go())
        g.setup(["Hal"])
        g.board(1, "Hal", 0, 1)
        result = hang_up(t)
        assert result["exit_code"] == 1, result


@scenario
def exit_sighup_ignored_then_terminal_closed(program):
    """Started with SIGHUP ignored (as under nohup): the closed terminal
    itself must end the game, without spinning on it."""
    with Terminal(program, trap_hup=True) as t:
        g = Game(t.go())
        g.opening()
        g.count_prompt()
        result = hang_up(t)
        assert result["exit_code"] == 1, result


@scenario
def exit_end_of_input(program):
    """Standard input at its end (not a terminal): exit 1, with the terminal
    on standard output left as it was."""
    with Terminal(program) as t:
        t.go(stdin="eof")
        check_clean_exit(t, t.result(), 1)


@scenario
def installed_binary(program):
    """cmake --install into a temporary prefix: the game under bin/ (as
    under any prefix but /usr and /usr/local), its manual page under
    share/man/man6, and the installed game starts."""
    build_dir = os.environ["WORTFINK_BUILD_DIR"]
    with tempfile.TemporaryDirectory(prefix="wortfink-install-") as prefix:
        subprocess.run(["cmake", "--install", build_dir, "--prefix", prefix], check=True,
                       capture_output=True)
        installed = os.path.join(prefix, "bin", "wortfink")
        manual = os.path.join(prefix, "share", "man", "man6", "wortfink.6.gz")
        assert os.access(installed, os.X_OK), "no game at " + installed
        assert os.path.isfile(manual), "no manual page at " + manual
        with gzip.open(manual, "rt") as page:
            source = page.read()
        # groff passes a stray control character (a font escape gone wrong)
        # without a warning, and man shows it as a letter.
        stray = re.search(r"[\x00-\x08\x0b-\x1f\x7f]", source)
        assert not stray, "control character in the manual page: %r" % source[stray.start():][:20]
        lint = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z"], input=source,
                              capture_output=True, text=True)
        assert lint.returncode == 0 and not lint.stderr, "manual page warnings: " + lint.stderr
        with Terminal(installed) as t:
            g = Game(t.go())
            g.opening()
            g.count_prompt()
            t.key("C-c")
            check_clean_exit(t, t.result(), 255)


@scenario
def own_words_game(program):
    """A whole game on two word lists given with --words: the opening screen
    tells of the list, every board shows its categories, and every question's
    answers are words of the chosen category in the files."""
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    files = [os.path.join(source, "docs", "examples", "im-klassenzimmer.tsv"),
             os.path.join(source, "tests", "word_lists", "libreoffice.csv")]
    bank = load_word_bank(files)
    assert sorted(bank) == ["IN THE CLASSROOM", "IN TOWN", "PEOPLE AT SCHOOL", "SCHOOL SUBJECTS",
                            "SCHOOL THINGS"], sorted(bank)
    with Terminal(program, args=[arg for f in files for arg in ("--words", f)]) as t:
        g = Game(t.go(), bank=bank)
        g.setup(["Lehrerin"], bank_lines=[
            "           choice game has 45 words in 5 categories, including",
            "           In The Classroom, School Things, and School Subjects."])
        scores = g.play(["Lehrerin"], rule=lambda player, round_: round_ % 4 != 0)
        g.final_standings_one("Lehrerin", scores[0])
        t.keys(" ")
        g.play_again_prompt()
        t.keys("n")
        check_clean_exit(t, t.result(), 0)


def main():
    if sys.argv[1:] == ["--list"]:
        print("\n".join(SCENARIOS))
        return
    program, name = sys.argv[1], sys.argv[2]
    SCENARIOS[name](os.path.abspath(program))
    print("%s: passed" % name)


if __name__ == "__main__":
    main()
