// The key decoder: byte sequences and the keys they give, however the bytes
// are split into reads, the timeout that settles a lone Esc, and the
// terminal's replies and reports, which give no key.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"

namespace {

using console::Key;
using console::KeyDecoder;

const Key kNone = Key::NoCharacter();
constexpr Key Char(std::uint8_t code) {
  return Key::Character(code);
}

std::vector<Key> Drain(KeyDecoder& decoder) {
  std::vector<Key> keys;
  while (const auto key = decoder.Next()) keys.push_back(*key);
  return keys;
}

void FeedText(KeyDecoder& decoder, std::string_view bytes) {
  for (char byte : bytes) decoder.Feed(static_cast<std::uint8_t>(byte));
}

// All bytes, then the timeout, so that a trailing partial sequence settles.
std::vector<Key> DecodeSettled(std::string_view bytes) {
  KeyDecoder decoder;
  FeedText(decoder, bytes);
  decoder.Elapse(KeyDecoder::kSettleMs);
  return Drain(decoder);
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<Key> keys;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"Up", "\x1b[A", {kNone}},
      {"arrows then a letter", "\x1b[B\x1b[C\x1b[Dx", {kNone, kNone, kNone, Char('x')}},
      {"SS3 F1", "\x1bOP", {kNone}},
      {"SS3 with modifier", "\x1bO5P", {kNone}},
      {"Linux console F1", "\x1b[[A", {kNone}},
      {"Linux console F5 then 1", "\x1b[[E1", {kNone, Char('1')}},
      {"Home End PgUp PgDn Insert Delete",
       "\x1b[1~\x1b[4~\x1b[5~\x1b[6~\x1b[2~\x1b[3~",
       {kNone, kNone, kNone, kNone, kNone, kNone}},
      {"Home End as CSI H F", "\x1b[H\x1b[F", {kNone, kNone}},
      {"CSI with parameters", "\x1b[1;5A\x1b[15;2~\x1b[1;2P", {kNone, kNone, kNone}},
      {"Shift+Tab, keypad 5, shifted arrow", "\x1b[Z\x1b[E\x1b[a", {kNone, kNone, kNone}},
      {"long parameter list", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12~a", {kNone, Char('a')}},
      {"Alt+x", "\x1bx", {kNone}},
      {"Alt+[ settles as one key", "\x1b[", {kNone}},
      {"Esc Esc", "\x1b\x1b", {Char(0x1B), Char(0x1B)}},
      {"Esc then Enter", "\x1b\r", {Char(0x1B), Key::Enter()}},
      {"paste markers are dropped", "\x1b[200~ab\x1b[201~", {Char('a'), Char('b')}},
      {"other 20x~ is a key", "\x1b[202~", {kNone}},
      {"CR", "\r", {Key::Enter()}},
      {"LF", "\n", {Key::Enter()}},
      {"CR LF is one Enter", "\r\n", {Key::Enter()}},
      {"CR CR is two", "\r\r", {Key::Enter(), Key::Enter()}},
      {"LF CR is two", "\n\r", {Key::Enter(), Key::Enter()}},
      {"CR LF LF", "\r\n\n", {Key::Enter(), Key::Enter()}},
      {"DEL and BS", "\x7f\x08", {Key::Backspace(), Key::Backspace()}},
      {"byte 3", "\x03", {Key::Break()}},
      {"other control bytes",
       std::string("\x00\x01\x09\x1a", 4),
       {Char(0), Char(1), Char(9), Char(0x1A)}},
      {"umlauts and sharp s",
       "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x84\xc3\x96\xc3\x9c\xc3\x9f",
       {Char(0x84), Char(0x94), Char(0x81), Char(0x8E), Char(0x99), Char(0x9A), Char(0xE1)}},
      {"e acute", "\xc3\xa9", {Char(0x82)}},
      {"three-byte glyph in CP437", "\xe2\x96\x88", {Char(0xDB)}},
      {"glyphs numbered as control codes are no key: arrow, heart, inverse bullet, house",
       "\xe2\x86\x92\xe2\x99\xa5\xe2\x97\x98\xe2\x8c\x82",
       {kNone, kNone, kNone, kNone}},
      {"not in CP437", "\xe2\x82\xac\xf0\x9f\x98\x80", {kNone, kNone}},
      {"encoded C1 control", "\xc2\x9b", {kNone}},
      {"stray continuation", "\x80z", {kNone, Char('z')}},
      {"invalid lead bytes", "\xc0\xc1\xf5\xff", {kNone, kNone, kNone, kNone}},
      {"overlong", "\xe0\x80\x80", {kNone, kNone, kNone}},
      {"surrogate", "\xed\xa0\x80", {kNone, kNone, kNone}},
      {"truncated then ASCII", "\xc3q", {kNone, Char('q')}},
      {"truncated at the end", "\xe2\x96", {kNone}},
      {"8-bit CSI byte",
       "\x9b"
       "A",
       {kNone, Char('A')}},
      {"break inside a sequence", "\x1b[1\x03", {Key::Break()}},

      // The keypad in application mode.
      {"keypad 1 to 4", "\x1bOq\x1bOr\x1bOs\x1bOt", {Char('1'), Char('2'), Char('3'), Char('4')}},
      {"keypad 0 and 9", "\x1bOp\x1bOy", {Char('0'), Char('9')}},
      {"keypad Enter", "\x1bOM", {Key::Enter()}},
      {"keypad operators",
       "\x1bOk\x1bOm\x1bOj\x1bOo\x1bOn",
       {Char('+'), Char('-'), Char('*'), Char('/'), Char('.')}},
      {"keypad with a modifier", "\x1bO5q", {kNone}},

      // Replies and reports: nothing, and the key after them is whole.
      {"OSC colour reply ended by BEL", "\x1b]11;rgb:0000/0000/0000\a1", {Char('1')}},
      {"OSC colour reply ended by ST", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\b", {Char('b')}},
      {"OSC with UTF-8 text", "\x1b]2;\xc3\x9c\xc2\xa0x\aa", {Char('a')}},
      {"DCS reply", "\x1bP1$r0;1m\x1b\\2", {Char('2')}},
      {"APC, PM and SOS", "\x1b_Gi=1;OK\x1b\\\x1b^pm\x1b\\\x1bXsos\ac", {Char('c')}},
      {"OSC and ST as UTF-8 C1", "\xc2\x9d;rgb:0/0/0\xc2\x9cz", {Char('z')}},
      {"DCS as UTF-8 C1", "\xc2\x90>|version\a1", {Char('1')}},
      {"other UTF-8 C1 controls", "\xc2\x85\xc2\x9cz", {Char('z')}},
      {"stray string terminator", "\x1b\\1", {Char('1')}},
      {"a control byte cuts a string and counts", "\x1b]11;rgb\r", {Key::Enter()}},
      {"Ctrl+C inside a string", "\x1b]11;rgb\x03", {Key::Break()}},
      {"ESC inside a string starts anew", "\x1b]11;rgb\x1b[A", {kNone}},
      {"string left open", "\x1b]11;rgb:0000", {}},
      {"X10 mouse click", "\x1b[M !!1", {Char('1')}},
      {"X10 mouse with a digit and high bytes", "\x1b[M1\xe0\xa1x", {Char('x')}},
      {"Ctrl+C inside an X10 report", "\x1b[M!\x03", {Key::Break()}},
      // Past column or row 95 a terminal in UTF-8 mouse mode sends the
      // number as a two-byte character; a raw byte stays one.
      {"X10 mouse click in column 200, row 18",
       "\x1b[M \xc3\xa8"
       "21",
       {Char('1')}},
      {"X10 mouse click in column 200, row 97",
       "\x1b[M \xc3\xa8\xc2\x81"
       "3",
       {Char('3')}},
      {"X10 mouse with a raw byte C3 for its column",
       "\x1b[M \xc3"
       "21",
       {Char('1')}},
      {"SGR mouse press and release", "\x1b[<0;12;7M\x1b[<0;12;7m3", {Char('3')}},
      {"urxvt mouse", "\x1b[32;12;7M1", {Char('1')}},
      {"focus in and out", "\x1b[I\x1b[Oa", {Char('a')}},
      {"cursor position report", "\x1b[24;80R1", {Char('1')}},
      {"device attributes", "\x1b[?62;22c\x1b[>41;354;0c1", {Char('1')}},
      {"status, mode and window reports",
       "\x1b[0n\x1b[?2004;2$y\x1b[8;25;80t\x1b[2;1;1;112;112;1;0x1",
       {Char('1')}},
  };
  return cases;
}

// A terminal of single-byte characters, whether the output is Latin-1 or
// plain ASCII: what is valid UTF-8 is read as UTF-8, as a UTF-8 keyboard
// behind a terminal that shows single bytes sends it; every other byte from
// 0xA0 up is one character, read as Latin-1, and 0x80..0x9F are C1 controls.
TEST(KeyDecoderTest, SingleByteCharsetsReadUtf8FirstAndOtherBytesAsLatin1) {
  const Key kUmlautA = Char(0x84);
  const Key kSharpS = Char(0xE1);
  const std::vector<Case> cases = {
      {"umlauts and sharp s",
       "\xe4\xf6\xfc\xc4\xd6\xdc\xdf",
       {kUmlautA, Char(0x94), Char(0x81), Char(0x8E), Char(0x99), Char(0x9A), kSharpS}},
      {"a name",
       "J\xfcrgen\r",
       {Char('J'), Char(0x81), Char('r'), Char('g'), Char('e'), Char('n'), Key::Enter()}},
      {"a name typed in UTF-8",
       "B\xc3\xa4r Gr\xc3\xb6\xc3\x9f"
       "e gr\xc3\xbcn hei\xc3\x9f\r",
       {Char('B'), kUmlautA,  Char('r'), Char(' '), Char('G'), Char('r'),   Char(0x94),
        kSharpS,   Char('e'), Char(' '), Char('g'), Char('r'), Char(0x81),  Char('n'),
        Char(' '), Char('h'), Char('e'), Char('i'), kSharpS,   Key::Enter()}},
      {"UTF-8 a acute and a three-byte glyph", "\xc3\xa1\xe2\x96\x88", {Char(0xA0), Char(0xDB)}},
      {"a lead that is no UTF-8 before ASCII", "\xe4r", {kUmlautA, Char('r')}},
      {"a lead that is no UTF-8 at the end", "\xe4", {kUmlautA}},
      {"two leads", "\xe4\xe4", {kUmlautA, kUmlautA}},
      {"a lead and a continuation, then no UTF-8", "\xe2\x96x", {Char(0x83), Char('x')}},
      {"a C1 byte alone is nobody's key", "\x85x", {Char('x')}},
      {"8-bit CSI: an arrow",
       "\x9b"
       "A",
       {kNone}},
      {"8-bit CSI after a lead",
       "\xe4\x9b"
       "A",
       {kUmlautA, kNone}},
      {"a lead and an 8-bit CSI, then a pause", "\xef\x9b", {Char(0x8B), kNone}},
      {"8-bit OSC reply ended by ST",
       "\x9d"
       "11;rgb:0/0/0\x9c"
       "b",
       {Char('b')}},
      {"bytes Latin-9 reads otherwise", "\xa4\xbd", {kNone, kNone}},
      {"Esc before a letter", "\x1b\xfc", {Char(0x1B), Char(0x81)}},
      {"sequences as ever", "\x1b[A\x1bOPx", {kNone, kNone, Char('x')}},
  };
  for (const console::Charset charset : {console::Charset::kLatin1, console::Charset::kAscii}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      KeyDecoder decoder(charset);
      FeedText(decoder, c.bytes);
      decoder.Elapse(KeyDecoder::kSettleMs);
      EXPECT_EQ(Drain(decoder), c.keys);
    }
  }
  KeyDecoder decoder(console::Charset::kLatin1);
  FeedText(decoder, "\xc3");
  decoder.Clear();
  FeedText(decoder, "\xfc");
  EXPECT_EQ(Drain(decoder), std::vector<Key>{Char(0x81)}) << "Clear keeps the charset";
}

TEST(KeyDecoderTest, SequencesGiveTheirKeys) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeSettled(c.bytes), c.keys);
  }
}

// A terminal may deliver a sequence in any number of reads; with no time
// passing between them, every split point gives the same keys.
TEST(KeyDecoderTest, EverySplitPointGivesTheSameKeys) {
  for (const Case& c : Cases()) {
    for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
      SCOPED_TRACE(std::string(c.name) + ", split at " + std::to_string(split));
      KeyDecoder decoder;
      FeedText(decoder, std::string_view(c.bytes).substr(0, split));
      std::vector<Key> keys = Drain(decoder);
      decoder.Elapse(KeyDecoder::kSettleMs - 1);
      FeedText(decoder, std::string_view(c.bytes).substr(split));
      decoder.Elapse(KeyDecoder::kSettleMs);
      for (Key key : Drain(decoder)) keys.push_back(key);
      EXPECT_EQ(keys, c.keys);
    }
  }
}

TEST(KeyDecoderTest, LoneEscSettlesOnlyAfterTheTimeout) {
  KeyDecoder decoder;
  decoder.Feed(0x1B);
  EXPECT_EQ(decoder.MillisecondsUntilSettled(), KeyDecoder::kSettleMs);
  decoder.Elapse(KeyDecoder::kSettleMs - 1);
  EXPECT_FALSE(decoder.HasKey());
  EXPECT_EQ(decoder.MillisecondsUntilSettled(), 1);
  decoder.Elapse(1);
  EXPECT_EQ(Drain(decoder), std::vector<Key>{Char(0x1B)});
  EXPECT_FALSE(decoder.MillisecondsUntilSettled());
}

// The wait is measured from the last byte: a slow sequence is not cut.
TEST(KeyDecoderTest, EachByteRestartsTheTimeout) {
  KeyDecoder decoder;
  decoder.Feed(0x1B);
  decoder.Elapse(KeyDecoder::kSettleMs - 1);
  decoder.Feed('[');
  decoder.Elapse(KeyDecoder::kSettleMs - 1);
  decoder.Feed('A');
  EXPECT_EQ(Drain(decoder), std::vector<Key>{kNone});
}

// A string never ended is dropped after a pause, and bytes are keys again.
// While bytes keep coming it lasts however long it runs: a clipboard reply
// carries kilobytes of base64, digits among them, and none of it is typed.
TEST(KeyDecoderTest, StringEndsAtItsTerminatorOrAPauseHoweverLongItRuns) {
  KeyDecoder decoder;
  FeedText(decoder, "\x1b]11;rgb:00");
  decoder.Elapse(KeyDecoder::kSettleMs);
  FeedText(decoder, "1");
  EXPECT_EQ(Drain(decoder), std::vector<Key>{Char('1')});

  std::string clipboard;
  while (clipboard.size() < 64 * 1024) clipboard += "MTIzQUJD";
  FeedText(decoder, "\x1b]52;c;" + clipboard + "\a2");
  EXPECT_EQ(Drain(decoder), std::vector<Key>{Char('2')});
  FeedText(decoder, "\x1bP" + clipboard);
  EXPECT_EQ(Drain(decoder), std::vector<Key>{});
  decoder.Elapse(KeyDecoder::kSettleMs);
  FeedText(decoder, "3");
  EXPECT_EQ(Drain(decoder), std::vector<Key>{Char('3')});
}

// Any cursor position report gives no key; the last one with both numbers
// can be taken once.
TEST(KeyDecoderTest, CursorPositionReportIsKeptForTheAsker) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.TakeCursorReport());
  FeedText(decoder, "\x1b[3;7R\x1b[12;34R\x1b[5R");
  EXPECT_FALSE(decoder.HasKey());
  EXPECT_EQ(decoder.TakeCursorReport(), (console::CursorReport{12, 34}));
  EXPECT_FALSE(decoder.TakeCursorReport());
  FeedText(decoder, "\x1b[;5R\x1b[?1;2R");
  EXPECT_FALSE(decoder.TakeCursorReport());
  EXPECT_FALSE(decoder.HasKey());
}

// While held, what may still become a cursor report waits for the rest of
// it however long the pause; anything else settles as ever, and once
// released so does what waited.
TEST(KeyDecoderTest, AHeldCursorReportWaitsForItsRest) {
  const struct {
    const char* name;
    const char* first;
    const char* rest;  // nullptr: never comes, the hold is released instead
    std::vector<Key> keys;
  } cases[] = {
      {"split after the row", "\x1b[1;", "2R7", {Char('7')}},
      {"split after ESC", "\x1b", "[24;80R7", {Char('7')}},
      {"split after ESC [", "\x1b[", "3;2R", {}},
      {"no report: a marker", "\x1b[?1", "7", {kNone, Char('7')}},
      {"no report: three numbers", "\x1b[1;2;3", "7", {kNone, Char('7')}},
      {"released: a lone Esc", "\x1b", nullptr, {Char(0x1B)}},
      {"released: half a report", "\x1b[1;", nullptr, {kNone}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    decoder.HoldCursorReport(true);
    FeedText(decoder, c.first);
    decoder.Elapse(KeyDecoder::kSettleMs);
    decoder.Elapse(10 * KeyDecoder::kSettleMs);
    if (c.rest != nullptr) {
      FeedText(decoder, c.rest);
    } else {
      EXPECT_FALSE(decoder.MillisecondsUntilSettled()) << "nothing to settle while held";
      EXPECT_FALSE(decoder.HasKey());
      decoder.HoldCursorReport(false);
    }
    EXPECT_EQ(Drain(decoder), c.keys);
  }
}

TEST(KeyDecoderTest, LineFeedLongAfterCarriageReturnIsAnotherEnter) {
  KeyDecoder decoder;
  decoder.Feed('\r');
  decoder.Elapse(KeyDecoder::kSettleMs);
  decoder.Feed('\n');
  EXPECT_EQ(Drain(decoder), (std::vector<Key>{Key::Enter(), Key::Enter()}));
}

TEST(KeyDecoderTest, BreakDropsKeysTypedAheadAndIsKeptWhenFull) {
  KeyDecoder decoder;
  FeedText(decoder,
           "abc\x03"
           "d");
  EXPECT_TRUE(decoder.BreakPending());
  EXPECT_EQ(Drain(decoder), std::vector<Key>{Key::Break()});

  for (std::size_t i = 0; i < 2 * KeyDecoder::kQueueCapacity; ++i) decoder.Feed('x');
  EXPECT_EQ(decoder.QueuedKeys(), KeyDecoder::kQueueCapacity);
  EXPECT_FALSE(decoder.HasRoomForFeed());
  decoder.Feed(0x03);
  EXPECT_EQ(Drain(decoder), std::vector<Key>{Key::Break()});
}

TEST(KeyDecoderTest, ClearDropsQueueAndPartialSequence) {
  KeyDecoder decoder;
  FeedText(decoder, "ab\x1b[1");
  decoder.Clear();
  FeedText(decoder, "A");
  EXPECT_EQ(Drain(decoder), std::vector<Key>{Char('A')});
}

// Clock readings reach the decoder in whole milliseconds, at most the settle
// time at once; the rest carries over to the next reading.
TEST(KeyDecoderTest, LetTimePassTellsWholeMillisecondsAndCarriesTheRest) {
  constexpr std::int64_t kMs = 1'000'000;
  KeyDecoder decoder;
  decoder.Feed(0x1B);
  std::int64_t since = 0;
  console::LetTimePass(decoder, since, (KeyDecoder::kSettleMs - 1) * kMs + kMs * 9 / 10);
  EXPECT_EQ(since, (KeyDecoder::kSettleMs - 1) * kMs);
  EXPECT_FALSE(decoder.HasKey()) << "a lone Esc settled before its time";
  console::LetTimePass(decoder, since, KeyDecoder::kSettleMs * kMs + kMs / 10);
  EXPECT_EQ(since, KeyDecoder::kSettleMs * kMs);
  EXPECT_EQ(decoder.Next(), Key::Character(0x1B));

  decoder.Feed(0x1B);
  console::LetTimePass(decoder, since, since + 10 * KeyDecoder::kSettleMs * kMs);
  EXPECT_EQ(decoder.Next(), Key::Character(0x1B)) << "a long pause settles it too";
}

}  // namespace
