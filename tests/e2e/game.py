"""What the end-to-end scenarios know about the game's screens: where each
prompt waits, what its rows read, and the right answer of a question, found
in the word bank the game prints (print_word_bank) so that a scenario can
answer right or wrong on purpose."""
import os
import re
import subprocess

from terminal import Terminal

HEADER = "          SABLE-TAILED SOFTWARE`S BEGINNING GERMAN SHAREWARE WORTFINK"
PLAYER_COLOURS = {1: 15, 2: 13, 3: 10, 4: 14}
POINTS_COLOURS = {5: 7, 10: 2, 15: 3, 20: 4, 25: 5}
LIGHT_RED, LIGHT_GREEN, LIGHT_GREY = 12, 10, 7

# The stored spelling of German letters and how the screen shows them.
DISPLAY = str.maketrans({"|": "ü", "~": "ä", "\\": "Ä", "^": "ö", "=": "Ö", "$": "ß", "@": "Ü"})


def load_word_bank(files=()):
    """{English title of a category: [(German as shown, English), ...]}, as the
    program that WORTFINK_WORD_BANK names prints it: the built-in bank, or
    the one the game builds from word-list files."""
    printed = subprocess.run([os.environ["WORTFINK_WORD_BANK"], *files], check=True,
                             capture_output=True, text=True, encoding="cp437").stdout
    title_of_word, bank = {}, {}
    for line in printed.splitlines():
        kind, *fields = line.split("\t")
        if kind == "category":
            _, english_title, _, first, last = fields
            for number in range(int(first), int(last) + 1) if int(first) else ():
                title_of_word[number] = english_title.strip()
        else:
            number, german, english = fields
            title = title_of_word[int(number)]
            bank.setdefault(title, []).append((german.translate(DISPLAY), english))
    assert files or (len(bank) == 10 and sum(map(len, bank.values())) == 312), (
        "word bank: %r" % bank.keys())
    return bank


_word_bank = None


def word_bank():
    """The bank, read once, when a scenario first needs it."""
    global _word_bank
    if _word_bank is None:
        _word_bank = load_word_bank()
    return _word_bank


class Game:
    """A game of wortfink in a Terminal, screen by screen."""

    def __init__(self, terminal: Terminal, bank=None):
        self.t = terminal
        self.bank = bank
        self.category = None
        self.points = None

    # --- checks --------------------------------------------------------------

    def expect_row(self, row, column, text, colour=None):
        line = self.t.row(row)
        shown = line[column - 1:column - 1 + len(text)]
        assert shown == text, "row %d column %d: expected %r, got %r\n%s" % (
            row, column, text, shown, self.t.screen_dump())
        if colour is not None:
            self.expect_colour(row, column, len(text), colour)

    def expect_colour(self, row, column, length, colour):
        cells = self.t.cells()[row - 1][column - 1:column - 1 + length]
        wrong = [(column + i, c.char, c.colour) for i, c in enumerate(cells)
                 if c.char != " " and c.colour != colour]
        assert not wrong, "row %d: expected colour %d, got (column, char, colour) %s" % (
            row, colour, wrong[:5])

    def expect_header(self):
        self.expect_row(1, 1, HEADER, LIGHT_RED)

    # --- setup and replay prompts -------------------------------------------

    def words(self):
        """The bank in play: the one given, else the built-in one."""
        return self.bank if self.bank is not None else word_bank()

    def opening(self, bank_lines=None):
        """The opening screen; bank_lines are rows 12 and 13, about the bank."""
        self.t.wait_screen(27, 20, "Press any key to continue.", (54, 20))
        self.expect_header()
        self.expect_row(10, 12, "Hallo!  Fasten your seat belts", LIGHT_GREEN)
        for row, text in zip((12, 13), bank_lines or ()):
            assert self.t.row(row).rstrip() == text, "row %d: %r\n%s" % (
                row, self.t.row(row), self.t.screen_dump())
        self.t.keys(" ")

    def count_prompt(self):
        self.t.wait_screen(18, 10, "HOW MANY PLAYERS OR TEAMS ARE PLAYING TODAY?", (54, 12))
        self.expect_header()
        self.expect_row(12, 25, "PLEASE CHOOSE 1, 2, 3, OR 4.", LIGHT_GREEN)

    def name_prompt(self, player):
        self.t.wait_screen(14, 10, "TYPE THE NAME OF PLAYER %d AND PRESS ENTER OR RETURN." % player,
                           (18, 12))
        self.expect_row(12, 14, "-->", PLAYER_COLOURS[player])

    def type_name(self, player, shown, typed=None, hex_bytes=None):
        """Types the name (literally, or as raw bytes) and checks its echo."""
        self.name_prompt(player)
        if hex_bytes:
            self.t.hex(hex_bytes)
        else:
            self.t.keys(typed if typed is not None else shown)
        self.t.wait_cursor(18 + len(shown), 12)
        self.expect_row(12, 18, shown, PLAYER_COLOURS[player])
        self.t.key("Enter")

    def sound_prompt(self):
        self.t.wait_screen(20, 10, "DO YOU WANT THE GAME TO MAKE ANY SOUND?", (57, 12))
        self.expect_row(12, 21, "PLEASE PRESS Y FOR YES OR N FOR NO.", LIGHT_GREEN)

    def setup(self, names, sound="n", bank_lines=None):
        """Opening screen to the first board; names are (shown, typed) or shown."""
        self.opening(bank_lines)
        self.count_prompt()
        self.t.keys(str(len(names)))
        for player, name in enumerate(names, 1):
            self.type_name(player, name)
        self.sound_prompt()
        self.t.keys(sound)

    def play_again_prompt(self):
        self.t.wait_screen(24, 10, "DO YOU WISH TO PLAY ANOTHER GAME?", (53, 12))
        self.expect_header()
        self.expect_row(12, 28, "PLEASE TYPE `Y` OR `N` :", LIGHT_GREEN)

    def same_players_prompt(self):
        self.t.wait_screen(15, 10, "DO YOU WISH TO HAVE THE SAME PLAYERS IN THIS GAME?", (53, 12))
        self.expect_row(12, 28, "PLEASE TYPE `Y` OR `N` :", LIGHT_GREEN)

    def closing_notice_left(self):
        """Once the program has ended: the notice as it left it, with the
        cursor last sent to column 1, row 22."""
        rows = self.t.text_at_exit()
        expected = {5: "     with 21 categories!  Additional categories include On The Menu,",
                    11: "                German Wortfink",
                    19: "          much for playing.  Auf Wiedersehen!"}
        for row, text in expected.items():
            assert rows[row - 1].rstrip() == text, "row %d of the notice: %r\n%s" % (
                row, rows[row - 1], "\n".join(rows))
        assert rows[0].strip() == "" and rows[1].strip() == "", "\n".join(rows)
        moves = re.findall(rb"\x1b\[(\d+);(\d+)H", self.t.raw_output())
        assert moves and moves[-1] == (b"22", b"1"), "last cursor move %r" % (moves[-1:],)

    # --- a turn --------------------------------------------------------------

    def board(self, player, name, score, round_):
        colour = PLAYER_COLOURS[player]
        self.t.wait_screen(6, 22, name + ", PLEASE CHOOSE CATEGORY 1, 2, OR 3.",
                           (43 + len(name), 22))
        self.expect_header()
        self.expect_row(3, 6, "PLAYER %d : %s" % (player, name), colour)
        self.expect_row(3, 56, "SCORE : %d" % score, colour)
        self.expect_row(4, 56, "ROUND %d OF 10" % round_, colour)
        self.expect_row(8, 1, "     *    CATEGORY 1    *", colour)
        self.category = self.t.row(11)[7:23].strip()
        self.points = int(self.t.row(16)[14:16])
        assert self.category in self.words(), "unknown category %r" % self.category
        self.expect_colour(11, 8, 16, POINTS_COLOURS[self.points])
        self.expect_colour(16, 15, 2, POINTS_COLOURS[self.points])

    def question(self, player, name, score):
        self.t.wait_screen(10, 22, "PLEASE SELECT ANSWER A, B, OR C.", (43, 22))
        self.expect_row(3, 6, "PLAYER %d : %s" % (player, name), PLAYER_COLOURS[player])
        self.expect_row(3, 56, "SCORE : %d" % score)
        self.expect_row(7, 10, "Q: ", POINTS_COLOURS[self.points])
        prompt = self.t.row(7)[12:].rstrip()
        answers = [self.t.row(r)[16:].rstrip() for r in (10, 11, 12)]
        for letter, r in zip("ABC", (10, 11, 12)):
            self.expect_row(r, 10, "   %s.  " % letter, POINTS_COLOURS[self.points])
        return self.right_letter(prompt, answers)

    def right_letter(self, prompt, answers):
        """The letter of the right answer; every answer must be a word of the
        board's category, in the language the question asks for."""
        pairs = self.words()[self.category]
        german = re.fullmatch(r"The German word for (.*) is:", prompt)
        english = re.fullmatch(r"The English word for (.*) is:", prompt)
        assert german or english, "unexpected question %r" % prompt
        if german:
            right = {g for g, e in pairs if e == german.group(1)}
        else:
            right = {e for g, e in pairs if g == english.group(1)}
        offered = {g for g, e in pairs} if german else {e for g, e in pairs}
        strangers = [answer for answer in answers if answer not in offered]
        assert not strangers, "%r: answers %r not of %s" % (prompt, strangers, self.category)
        letters = [letter for letter, answer in zip("ABC", answers) if answer in right]
        assert len(letters) == 1, "%r with answers %r: %r right" % (prompt, answers, letters)
        return letters[0]

    def verdict(self, player, name, score, key, right_letter):
        """Checks the verdict of answer key; returns the new score."""
        self.t.wait_screen(26, 22, "PRESS ANY KEY TO CONTINUE.", (53, 22))
        if key == right_letter:
            score += self.points
            self.expect_row(15, 10, "YES, ANSWER %s IS CORRECT." % key, POINTS_COLOURS[self.points])
            explanation_colour = POINTS_COLOURS[self.points]
        else:
            self.expect_row(15, 10, "NO, %s IS INCORRECT.  %s IS CORRECT." % (key, right_letter),
                            LIGHT_GREY)
            explanation_colour = LIGHT_GREY
        self.expect_row(17, 10, "The ")
        self.expect_row(18, 10, " The ")
        self.expect_colour(17, 10, 60, explanation_colour)
        self.expect_row(3, 6, "PLAYER %d : %s" % (player, name), PLAYER_COLOURS[player])
        self.expect_row(3, 56, "SCORE : %d " % score, PLAYER_COLOURS[player])
        self.expect_colour(22, 26, 26, PLAYER_COLOURS[player])
        return score

    def turn(self, player, name, score, round_, right=True):
        """One turn through to the continue key; returns the new score."""
        self.board(player, name, score, round_)
        self.t.keys("1")
        right_letter = self.question(player, name, score)
        key = right_letter if right else "ABC"[("ABC".index(right_letter) + 1) % 3]
        self.t.keys(key.lower() if player % 2 == 0 else key)
        score = self.verdict(player, name, score, key, right_letter)
        self.t.keys(" ")
        return score

    def round_summary(self, round_, names, scores):
        self.t.wait_screen(27, 20, "PRESS ANY KEY TO CONTINUE.", (54, 20))
        self.expect_row(7, 10, "AT THE END OF ROUND %d:" % round_, LIGHT_GREEN)
        for player, (name, score) in enumerate(zip(names, scores), 1):
            self.expect_row(8 + 2 * player, 15, "%s HAS %d POINTS." % (name, score),
                            PLAYER_COLOURS[player])
        self.t.keys(" ")

    def final_standings_one(self, name, score):
        self.t.wait_screen(27, 20, "PRESS ANY KEY TO CONTINUE.", (54, 20))
        self.expect_row(7, 1, "%s, with %d points you are a" % (name, score), PLAYER_COLOURS[1])
        assert self.t.row(7).rstrip().endswith("wortfink!"), self.t.screen_dump()

    def play(self, names, rule=lambda player, round_: True):
        """Ten rounds; rule(player, round) says whether to answer right.
        Returns the scores; leaves the final standings on the screen."""
        scores = [0] * len(names)
        for round_ in range(1, 11):
            for player, name in enumerate(names, 1):
                scores[player - 1] = self.turn(player, name, scores[player - 1], round_,
                                               rule(player, round_))
            if len(names) > 1 and round_ < 10:
                self.round_summary(round_, names, scores)
        return scores
