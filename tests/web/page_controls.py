"""Browser scenarios of what the page holds around the screen: the touch
keys, the screen's text for assistive technology, the question before
leaving a game, the contrast choice and the layout in any window.

Usage: page_controls.py NAME   (as scenarios.py)
"""
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# scenarios.py first: what it imports puts tests/e2e, which has a
# scenarios.py of its own, ahead of this folder on the path.
from scenarios import browser, check_no_page_errors  # noqa: E402
import harness  # noqa: E402
from game import Game  # noqa: E402
from terminal import ANSI_TO_DOS  # noqa: E402

# Its own table: importing scenarios.py fills harness.SCENARIOS with those.
SCENARIOS = {}


def scenario(function):
    SCENARIOS[function.__name__] = function
    return function


# The touch keys: each button's label, whether it is on, and what the game
# waits for.
KEYS = """(() => {
  const keys = document.getElementById("keys");
  return {awaits: keys.dataset.awaits || null, hidden: keys.hidden,
          buttons: [...keys.querySelectorAll("button")].map(
              (b) => ({label: b.getAttribute("aria-label") || b.textContent, on: !b.disabled}))};
})()"""

TEXT_INPUT = """(() => {
  const input = document.querySelector(".xterm-helper-textarea");
  return {focused: document.activeElement === input, mode: input.inputMode};
})()"""


class Taps:
    """The page played by taps on its touch keys, as Game plays a terminal:
    keys() taps one button a character (a blank is "Continue"), key("Enter")
    and key("BSpace") tap theirs, and a name goes in through the text input
    as a phone's keyboard sends it: composed letter by letter and committed,
    or inserted whole. Each tap logs the keys on, which must hold the one
    tapped."""

    def __init__(self, page, compose=True):
        self.page = page
        self.compose = compose
        self.offered = []

    def __getattr__(self, name):
        return getattr(self.page, name)

    def keys_on(self):
        keys = self.page.evaluate(KEYS)
        assert not keys["hidden"], "no touch keys shown"
        on = [b["label"] for b in keys["buttons"] if b["on"]]
        return keys["awaits"], on

    def tap(self, label):
        awaits, on = self.keys_on()
        self.offered = collapsed(self.offered + [(awaits, on)])
        assert label in on, "%r is not on; on: %s (%s)" % (label, on, awaits)
        self.page.call("tap", selector='#keys button[aria-label="%s"]' % label)

    def keys(self, text):
        if self.keys_on()[0] == "line":
            self.page.call("tap", selector="#keys button.keyboard")
            state = self.page.evaluate(TEXT_INPUT)
            assert state == {"focused": True, "mode": "text"}, state
            self.page.call("compose" if self.compose else "insertText", text=text)
            return
        for character in text:
            self.tap("Continue" if character == " " else character.upper())

    def key(self, name):
        self.tap({"Enter": "Enter", "BSpace": "Backspace"}[name])


def collapsed(offers):
    """The offers with runs of the same one as one: the taps of one line, or
    two any-key prompts in a row, look alike."""
    return [offer for i, offer in enumerate(offers) if i == 0 or offers[i - 1] != offer]


# What the touch keys offer through a one-player game, prompt by prompt.
ONE_PLAYER_GAME_KEYS = collapsed(
    [("any", ["Continue"]), ("keys", ["1", "2", "3", "4"]),
     ("line", ["Keyboard", "Backspace", "Enter"]), ("keys", ["Y", "N"])]
    + [("keys", ["1", "2", "3"]), ("keys", ["A", "B", "C"]), ("any", ["Continue"])] * 10
    + [("any", ["Continue"]), ("keys", ["Y", "N"])])


def check_fits_without_scrolling(b):
    """The screen and the keys inside the window, side by side or one above
    the other, and nothing to scroll."""
    boxes = b.evaluate("""(() => {
      const box = (id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return [r.left, r.top, r.right, r.bottom];
      };
      const page = document.scrollingElement;
      return {frame: box("frame"), keys: box("keys"), width: innerWidth, height: innerHeight,
              scrollWidth: page.scrollWidth, scrollHeight: page.scrollHeight};
    })()""")
    width, height = boxes["width"], boxes["height"]
    for name in ("frame", "keys"):
        left, top, right, bottom = boxes[name]
        assert left >= 0 and top >= 0 and right <= width + 0.5 and bottom <= height + 0.5, \
            "%s %s outside %dx%d" % (name, boxes[name], width, height)
    frame, keys = boxes["frame"], boxes["keys"]
    apart = keys[0] >= frame[2] - 0.5 or keys[1] >= frame[3] - 0.5
    assert apart, "the keys %s cover the screen %s" % (keys, frame)
    assert boxes["scrollWidth"] <= width and boxes["scrollHeight"] <= height, boxes
    # The screen takes most of the window still.
    screen_share = (frame[2] - frame[0]) * (frame[3] - frame[1]) / (width * height)
    assert screen_share > 0.5, "the screen has %.0f%% of the window" % (100 * screen_share)


def whole_game_by_taps(width, height, placed, compose):
    """One player from the opening screen to the closing notice by taps
    alone, the name through the text input with a Backspace tapped, on a
    touch screen of width x height; the screen and the keys fit, and the keys
    on at each prompt are just those it takes."""
    with browser(touch=True, width=width, height=height) as b:
        taps = Taps(b, compose)
        g = Game(taps)
        g.opening()
        g.count_prompt()
        check_fits_without_scrolling(b)
        assert b.evaluate("document.querySelector('main').dataset.keys") == placed
        taps.keys("1")
        g.name_prompt(1)
        taps.keys("Jürgenx")
        b.wait_cursor(25, 12)
        taps.key("BSpace")
        b.wait_cursor(24, 12)
        g.expect_row(12, 18, "Jürgen ")
        taps.key("Enter")
        g.sound_prompt()
        # Away from the name the text input no longer raises a keyboard.
        assert b.evaluate(TEXT_INPUT)["mode"] == "none"
        taps.keys("n")
        scores = g.play(["Jürgen"], rule=lambda player, round_: round_ % 2 == 0)
        g.final_standings_one("Jürgen", scores[0])
        taps.keys(" ")
        g.play_again_prompt()
        taps.keys("n")
        end = b.wait_end()
        assert end.startswith("The game has ended."), end
        assert b.evaluate(KEYS)["hidden"], "touch keys after the end"
        assert taps.offered == ONE_PLAYER_GAME_KEYS, json.dumps(taps.offered)
        check_no_page_errors(b)


@scenario
def whole_game_by_taps_on_a_phone():
    """A phone held sideways, 844 x 390: the keys beside the screen; the
    name composed."""
    whole_game_by_taps(844, 390, "beside", compose=True)


@scenario
def whole_game_by_taps_on_a_tablet():
    """A tablet, 1024 x 768: the keys under the screen; the name inserted
    whole."""
    whole_game_by_taps(1024, 768, "under", compose=False)


@scenario
def touch_keys_beside_hardware_keys():
    """Hardware keys keep working with the touch keys shown; a typed key
    that a prompt refuses is reported as in the terminal, and the keys stay
    on for the prompt that waits again. A tap is one key however fast the
    next comes. Without a touch screen, the first touch shows the keys."""
    with browser(touch=True, width=844, height=390) as b:
        taps = Taps(b)
        g = Game(taps)
        g.opening()
        g.count_prompt()
        b.keys("7")
        b.wait_text(12, 29, "SELECTION 7 IS INVALID.")
        assert taps.keys_on() == ("keys", ["1", "2", "3", "4"]), taps.keys_on()
        # Two taps on one button at once: the first is the key, the second
        # finds it off and types nothing into the name.
        b.evaluate("""(() => {
          const one = document.querySelector('#keys button[aria-label="1"]');
          one.click();
          one.click();
        })()""")
        g.name_prompt(1)
        b.keys("Ada")
        b.wait_cursor(21, 12)
        g.expect_row(12, 18, "Ada ")
        b.key("Enter")
        g.sound_prompt()
        b.keys("n")
        g.board(1, "Ada", 0, 1)
        check_no_page_errors(b)
    with browser(width=1024, height=720) as b:
        b.wait_screen(27, 20, "Press any key to continue.", (54, 20))
        assert b.evaluate(KEYS)["hidden"], "touch keys without a touch screen"
        b.evaluate("""window.dispatchEvent(new TouchEvent("touchstart"))""")
        b.poll(lambda: not b.evaluate(KEYS)["hidden"], "the keys after a touch")
        assert Taps(b).keys_on() == ("any", ["Continue"])


# The page's layout as numbers: the screen's box and scale, the keys' box,
# the notice, and the natural size of the screen the scale applies to.
LAYOUT = """(() => {
  const px = (value) => value === "" ? null : parseFloat(value);
  const frame = document.getElementById("frame");
  const screen = document.getElementById("screen");
  const keys = document.getElementById("keys");
  const notice = document.getElementById("notice");
  const scale = /scale\\(([^)]*)\\)/.exec(screen.style.transform);
  return {width: innerWidth, height: innerHeight,
          frame: [px(frame.style.width), px(frame.style.height)],
          keys: [px(keys.style.width), px(keys.style.height)],
          scale: scale ? parseFloat(scale[1]) : null,
          notice: notice.hidden ? null : notice.textContent,
          screenShown: getComputedStyle(document.querySelector("main")).visibility !== "hidden",
          scrolls: document.scrollingElement.scrollWidth > innerWidth ||
                   document.scrollingElement.scrollHeight > innerHeight};
})()"""

# Window sizes and whether the screen is legible there: at most a few
# pixels, or a font under about 10 px, is not.
WINDOWS = [((1, 1), False), ((1, 720), False), ((1024, 1), False), ((31, 31), False),
           ((300, 31), False), ((1024, 31), False), ((400, 300), False), ((320, 200), False),
           ((640, 400), True), ((1024, 720), True), ((2000, 300), False), ((2000, 400), True)]


def set_window(b, width, height):
    """The window resized, and the page's layout once it has followed."""
    b.call("viewport", width=width, height=height)
    b.poll(lambda: b.evaluate("[innerWidth, innerHeight]") == [width, height],
           "a window of %d x %d" % (width, height))
    b.evaluate("new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))")
    return b.evaluate(LAYOUT)


def check_sane(layout):
    sizes = [v for v in layout["frame"] + layout["keys"] if v is not None]
    assert all(v >= 0 for v in sizes), "negative size: %s" % layout
    assert layout["scale"] is not None and layout["scale"] >= 0, layout
    assert not layout["scrolls"], "the page scrolls: %s" % layout


@scenario
def any_window_size():
    """Windows from 1 x 1 up: never a negative size or a page to scroll;
    where the screen cannot be read, a notice says so instead and keys wait
    (Ctrl+C apart); where it can, it is shown within the window. A phone
    upright is asked to turn, and sideways shows the screen with its keys."""
    with browser(width=1024, height=720) as b:
        b.wait_screen(27, 20, "Press any key to continue.", (54, 20))
        for (width, height), legible in WINDOWS:
            layout = set_window(b, width, height)
            check_sane(layout)
            what = "%d x %d: %s" % (width, height, layout)
            if legible:
                assert layout["notice"] is None and layout["screenShown"], what
                frame_width, frame_height = layout["frame"]
                assert 0 < frame_width <= width and 0 < frame_height <= height, what
            else:
                assert layout["notice"] and "enlarge" in layout["notice"], what
                assert not layout["screenShown"], what
        set_window(b, 320, 200)
        b.keys(" ")
        time.sleep(0.5)
        set_window(b, 1024, 720)
        b.wait_screen(27, 20, "Press any key to continue.", (54, 20))
        b.keys(" ")
        Game(b).count_prompt()
        check_no_page_errors(b)
    with browser(touch=True, width=390, height=844) as b:
        b.poll(lambda: b.evaluate(LAYOUT)["notice"], "the notice upright")
        layout = b.evaluate(LAYOUT)
        check_sane(layout)
        assert "turn your device sideways" in layout["notice"], layout
        layout = set_window(b, 844, 390)
        check_sane(layout)
        assert layout["notice"] is None and layout["screenShown"], layout
        b.wait_screen(27, 20, "Press any key to continue.", (54, 20))
        assert not b.evaluate(KEYS)["hidden"]
        check_fits_without_scrolling(b)


def leave(b):
    answer = b.call("leave")
    return answer["asked"], answer["reloaded"]


@scenario
def leaving_a_game_asks_first():
    """At the opening screen, and at the count prompt its key leads to, a
    reload just reloads; from the first key after the opening screen on,
    leaving asks first (and staying keeps the game); after the closing
    notice it does not ask again."""
    with browser() as b:
        g = Game(b)
        b.wait_screen(27, 20, "Press any key to continue.", (54, 20))
        # A click gives the page the user's activation, without which a
        # browser never asks.
        b.call("click", selector="#frame")
        assert leave(b) == (False, True)
        g.opening()
        g.count_prompt()
        assert leave(b) == (False, True)
        g.opening()
        g.count_prompt()
        b.keys("1")
        g.name_prompt(1)
        assert leave(b) == (True, False)
        g.type_name(1, "Ida")
        g.sound_prompt()
        b.keys("n")
        g.play(["Ida"])
        assert leave(b) == (True, False)
        b.keys(" ")
        g.play_again_prompt()
        b.keys("n")
        b.wait_end()
        assert leave(b) == (False, True)
        g.opening()


def spaced(text):
    """Text as a screen reader reads it: runs of blanks as one."""
    return " ".join(text.split())


def accessible_texts(node):
    """Every name and value in the accessibility tree, top to bottom."""
    texts = [node.get(key) for key in ("name", "value") if node.get(key)]
    for child in node.get("children", []):
        texts += accessible_texts(child)
    return texts


def announcements(b):
    return b.evaluate("window.wortfinkSaid")


class Reader:
    """The page as assistive technology gets it: the accessibility tree, and
    what the live region says, checked to change exactly once per wait."""

    def __init__(self, b):
        self.b = b
        self.count = 0

    def said_once(self):
        """What was said at the wait just reached, said once, with runs of
        blanks as one."""
        self.count += 1
        said = self.b.poll(lambda: len(announcements(self.b)) >= self.count and announcements(
            self.b), "announcement %d" % self.count)
        time.sleep(0.3)
        said = announcements(self.b)
        assert len(said) == self.count, "said %d times by wait %d: %s" % (
            len(said), self.count, said)
        return spaced(said[-1])

    def tree_holds(self, *texts):
        """Each text in the tree (runs of blanks as one)."""
        tree = "\n".join(spaced(text) for text in accessible_texts(self.b.call("accessibility")))
        missing = [text for text in texts if spaced(text) not in tree]
        assert not missing, "not in the accessibility tree: %s\n%s" % (missing, tree)


@scenario
def screen_text_for_screen_readers():
    """At each wait the one polite live region says what changed since the
    last, once and top to bottom: the new screen, the verdict, an invalid
    key's report; typed letters of a name say nothing. The tree holds the
    board's titles, the question, its answers and each prompt."""
    with browser(watchAnnouncements=True) as b:
        g = Game(b)
        reader = Reader(b)
        b.wait_screen(27, 20, "Press any key to continue.", (54, 20))
        assert b.evaluate("""[...document.querySelectorAll("[aria-live]")].map(
            (e) => e.getAttribute("aria-live"))""") == ["polite"]
        said = reader.said_once()
        assert said.index("SABLE-TAILED") < said.index("Hallo!") < said.index("Press any key"), said
        reader.tree_holds("Hallo!  Fasten your seat belts", "Press any key to continue.")
        b.keys(" ")
        g.count_prompt()
        assert "HOW MANY PLAYERS" in reader.said_once()
        b.keys("1")
        g.name_prompt(1)
        assert "TYPE THE NAME OF PLAYER 1" in reader.said_once()
        b.keys("Ida")
        b.wait_cursor(21, 12)
        b.key("Enter")
        g.sound_prompt()
        assert "MAKE ANY SOUND?" in reader.said_once()
        b.keys("n")
        g.board(1, "Ida", 0, 1)
        titles = [spaced(b.row(11)[start:start + 16]) for start in (7, 32, 57)]
        prompt = "Ida, PLEASE CHOOSE CATEGORY 1, 2, OR 3."
        said = reader.said_once()
        assert all(title in said for title in titles) and said.endswith(prompt), said
        reader.tree_holds(prompt, *titles)
        b.keys("7")
        assert "IS INVALID" in reader.said_once()
        b.keys("7")
        assert "IS INVALID" in reader.said_once()
        b.keys("1")
        right = g.question(1, "Ida", 0)
        question = spaced(b.row(7))
        answers = [spaced(b.row(row)) for row in (10, 11, 12)]
        said = reader.said_once()
        assert all(text in said for text in [question] + answers), said
        reader.tree_holds(question, *answers, "PLEASE SELECT ANSWER A, B, OR C.")
        b.keys(right)
        g.verdict(1, "Ida", 0, right, right)
        said = reader.said_once()
        assert "YES, ANSWER %s IS CORRECT." % right in said and question not in said, said
        reader.tree_holds("YES, ANSWER %s IS CORRECT." % right, "PRESS ANY KEY TO CONTINUE.")
        check_no_page_errors(b)


# Every text colour the game writes in (text-mode numbers) and the colour the
# page draws it in, read from a cell of that colour as the terminal styles it.
TEXT_COLOURS = [2, 3, 4, 5, 7, 10, 12, 13, 14, 15]
DOS_TO_ANSI = [ANSI_TO_DOS.index(c % 8) + (8 if c >= 8 else 0) for c in range(16)]
VGA = ["#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
       "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"]
DRAWN_COLOURS = """((ansi) => {
  const row = document.querySelector(".xterm-rows > div");
  return ansi.map((n) => {
    const cell = document.createElement("span");
    cell.className = "xterm-fg-" + n;
    row.append(cell);
    const colour = getComputedStyle(cell).color;
    cell.remove();
    return colour.match(/\\d+/g).slice(0, 3).map(Number);
  });
})(%s)""" % DOS_TO_ANSI


def hex_of(rgb):
    return "#%02x%02x%02x" % tuple(rgb)


def contrast_on_black(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    luminance = sum(w * linear(c) for w, c in zip((0.2126, 0.7152, 0.0722), rgb))
    return (luminance + 0.05) / 0.05


def hue(rgb):
    import colorsys
    h, s, v = colorsys.rgb_to_hsv(*(c / 255 for c in rgb))
    return h * 360, s


@scenario
def high_contrast_choice():
    """The text-mode palette by default; the menu's contrast choice gives
    every text colour 4.5:1 on black, all colours distinct and of their own
    hue, is remembered across a reload and can be undone. Opening the menu
    takes no room from the screen; a click beside it closes it."""
    with browser() as b:
        b.wait_screen(27, 20, "Press any key to continue.", (54, 20))
        assert [hex_of(c) for c in b.evaluate(DRAWN_COLOURS)] == VGA
        frame = b.evaluate(LAYOUT)["frame"]
        b.call("click", selector="#menu summary")
        assert b.evaluate("document.getElementById('menu').open")
        assert b.evaluate(LAYOUT)["frame"] == frame, "the menu took room from the screen"
        b.call("click", selector="#contrast")
        high = b.evaluate(DRAWN_COLOURS)
        for number in TEXT_COLOURS:
            ratio = contrast_on_black(high[number])
            assert ratio >= 4.5, "colour %d %s: %.2f:1" % (number, hex_of(high[number]), ratio)
        assert len({hex_of(c) for c in high}) == 16, [hex_of(c) for c in high]
        for number, (shade, original) in enumerate(zip(high, VGA)):
            was = [int(original[i:i + 2], 16) for i in (1, 3, 5)]
            (h, s), (was_h, was_s) = hue(shade), hue(was)
            if was_s == 0:
                assert s == 0, "colour %d: %s is no grey" % (number, hex_of(shade))
            else:
                assert min(abs(h - was_h), 360 - abs(h - was_h)) <= 10, \
                    "colour %d: %s is not the hue of %s" % (number, hex_of(shade), original)
        # The driver's reload waits for the new page: a screen read straight
        # after location.reload() may still be the old page's.
        b.call("reload")
        b.wait_screen(27, 20, "Press any key to continue.", (54, 20))
        assert b.evaluate(DRAWN_COLOURS) == high, "the choice was not remembered"
        assert b.evaluate("document.getElementById('contrast').getAttribute('aria-pressed')") \
            == "true"
        b.call("click", selector="#menu summary")
        b.call("click", selector="#contrast")
        assert [hex_of(c) for c in b.evaluate(DRAWN_COLOURS)] == VGA
        b.call("click", selector="#frame")
        assert not b.evaluate("document.getElementById('menu').open"), "a click beside kept it open"
        b.call("reload")
        b.wait_screen(27, 20, "Press any key to continue.", (54, 20))
        assert [hex_of(c) for c in b.evaluate(DRAWN_COLOURS)] == VGA
        check_no_page_errors(b)


if __name__ == "__main__":
    harness.main(SCENARIOS)
