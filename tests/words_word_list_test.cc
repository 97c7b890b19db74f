// Word lists from files: each dialect of delimited text the reader takes, as
// small fixtures, and every rule of the loader with its message.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "words/delimited_reader.h"
#include "words/word_bank.h"
#include "words/word_list.h"

namespace {

using words::ListFile;
using words::ListRow;
using words::LoadResult;
using namespace std::string_view_literals;

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(WORTFINK_WORD_LISTS) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

LoadResult Load(std::string_view name, std::string_view bytes) {
  const ListFile file = words::ReadListFile(name, bytes);
  return words::LoadWordLists(std::span(&file, 1));
}

// "german|english" per word of the bank, in word-number order.
std::vector<std::string> Pairs(const words::WordBank& bank) {
  std::vector<std::string> pairs;
  for (const words::CategoryRow& row : bank.Table()) {
    for (const words::WordPair& pair : bank.ListOf(row.letter)) {
      pairs.push_back(std::string(pair.german) + "|" + std::string(pair.english));
    }
  }
  return pairs;
}

std::string Report(const LoadResult& result) {
  std::string text;
  for (const std::string& line : words::CheckReport(result)) text += line + "\n";
  return text;
}

// Each export as its program writes it loads as it is; stored forms use the
// substitutes ("|" for ü, "$" for ß, "@" for Ü).
struct DialectCase {
  std::string_view fixture;
  std::string_view report;
  std::vector<std::string> pairs;
};
const DialectCase kDialects[] = {
    {"flashcard_site.txt",
     "flashcard_site / flashcard_site: 6 words\n",
     {"der Hund|dog", "die Katze|cat", "das Pferd|horse", "die Kuh|cow", "der Vogel|bird",
      "die Maus|mouse"}},
    {"flashcard_notes.txt",
     "Essen / Essen: 4 words\n",
     {"das Brot|bread", "der K~se|cheese", "die Milch|milk", "\"der Apfel\"|apple"}},
    {"libreoffice.csv",
     "IN TOWN / in der Stadt: 4 words\n",
     {"die Stadt|town", "die Stra$e, die Gasse|street", "der Bahnhof|station",
      "das \"Kino\"|cinema"}},
    {"excel_utf8.csv",
     "excel_utf8 / excel_utf8: 4 words\n",
     {"die T|r|door", "das Fenster; gro$|big window", "der Stuhl|chair", "@bung|exercise"}},
    {"excel_ansi.csv",
     "excel_ansi / excel_ansi: 4 words\n",
     {"wei$|white", "gr|n|green", "rot|red", "schwarz|black"}},
};

TEST(WordListDialectTest, EachExportLoadsAsItIs) {
  for (const DialectCase& c : kDialects) {
    SCOPED_TRACE(c.fixture);
    const LoadResult result = Load(c.fixture, Fixture(std::string(c.fixture)));
    EXPECT_EQ(Report(result), c.report);
    if (result.bank) {
      EXPECT_EQ(Pairs(*result.bank), c.pairs);
    }
  }
}

// Inline files for what the fixtures do not show: the separator each file's
// records agree on, headers in either order, categories from comment lines
// and a third column, and the encodings.
struct ReaderCase {
  std::string_view what;
  std::string_view name;
  std::string_view bytes;
  std::string_view report;
  std::vector<std::string> pairs;
};
const ReaderCase kReaderCases[] = {
    {"semicolon beats the commas inside texts",
     "a.csv",
     "der Hund, die Hunde;dog\ndie Katze;cat, puss\ndas Pferd;horse\n",
     "a / a: 3 words\n",
     {"der Hund, die Hunde|dog", "die Katze|cat, puss", "das Pferd|horse"}},
    {"semicolons win where every line also holds one comma",
     "s.csv",
     "der Hund;dog, hound\ndie Katze;cat, puss\ndas Pferd;horse, steed\n",
     "s / s: 3 words\n",
     {"der Hund|dog, hound", "die Katze|cat, puss", "das Pferd|horse, steed"}},
    {"a header puts English first; de and en name the columns",
     "b.txt",
     "en\tde\ndog\tder Hund\ncat\tdie Katze\nhorse\tdas Pferd\n",
     "b / b: 3 words\n",
     {"der Hund|dog", "die Katze|cat", "das Pferd|horse"}},
    {"category lines, comments and blank lines",
     "c.tsv",
     "# my list\n# category: ANIMALS / die Tiere\nder Hund\tdog\ndie Katze\tcat\n\n"
     "das Pferd\thorse\n#category: COLOURS\nrot\tred\nblau\tblue\ngr\xC3\xBCn\tgreen\n",
     "ANIMALS / die Tiere: 3 words\nCOLOURS / COLOURS: 3 words\n",
     {"der Hund|dog", "die Katze|cat", "das Pferd|horse", "rot|red", "blau|blue", "gr|n|green"}},
    {"a third column names the category; further columns are ignored; the same titles "
     "gather in one category",
     "d.csv",
     "rot,red,COLOURS / Farben,x\nder Hund,dog,ANIMALS / Tiere,y\nblau,blue,COLOURS / "
     "Farben\ngelb,yellow,COLOURS / Farben\ndie Katze,cat,ANIMALS / Tiere\ndie Kuh,cow,ANIMALS / "
     "Tiere\n",
     "COLOURS / Farben: 3 words\nANIMALS / Tiere: 3 words\n",
     {"rot|red", "blau|blue", "gelb|yellow", "der Hund|dog", "die Katze|cat", "die Kuh|cow"}},
    {"a quoted field holds separators, doubled quotes; CRLF and a lone CR end lines",
     "e.csv",
     "\"a,b\",\"say \"\"hi\"\"\"\r\nc,d\re,f\r\n",
     "e / e: 3 words\n",
     {"a,b|say \"hi\"", "c|d", "e|f"}},
    {"#separator:pipe overrides what the records suggest",
     "f.txt",
     "#separator:Pipe\na,x|b\nc,y|d\ne,z|f\n",
     "f / f: 3 words\n",
     {"a,x|b", "c,y|d", "e,z|f"}},
    {"UTF-16 with its byte order mark",
     "g.txt",
     "\xFF\xFE"
     "a\0\t\0b\0\n\0c\0\t\0d\0\n\0\xFC\0\t\0f\0\n\0"sv,
     "g / g: 3 words\n",
     {"a|b", "c|d", "||f"}},
    {"HTML only where the file says so",
     "h.txt",
     "<b>a</b>\tx &amp; y\n#html:true\n<b>c</b>\tx &amp; y\n<i>e</i>&#228;\tf&#xE9;g\n",
     "h / h: 3 words\n",
     {"<b>a</b>|x &amp; y", "c|x & y", "e~|f\x82g"}},
};

TEST(DelimitedReaderTest, DialectsAndEncodings) {
  for (const ReaderCase& c : kReaderCases) {
    SCOPED_TRACE(c.what);
    const LoadResult result = Load(c.name, c.bytes);
    EXPECT_EQ(Report(result), c.report);
    if (result.bank) {
      EXPECT_EQ(Pairs(*result.bank), c.pairs);
    }
  }
}

TEST(DelimitedReaderTest, RowsCarryTheLineTheirRecordStartsOn) {
  const ListFile file =
      words::ReadDelimitedText("x.csv", "# c\n\na,b\n\"c\nc\",d\ne,f\n\"g\",\"h\"");
  ASSERT_EQ(file.rows.size(), 4u);
  EXPECT_EQ(file.rows[0].line, 3);
  EXPECT_EQ(file.rows[1].line, 4);
  EXPECT_EQ(file.rows[2].line, 6);
  EXPECT_EQ(file.rows[3].line, 7);
}

std::string Words(int count, std::string_view prefix = "w") {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += std::string(prefix) + std::to_string(i) + "\t" + std::string(prefix) + "e" +
            std::to_string(i) + "\n";
  }
  return text;
}

// Every problem a single file can have, with the line it names.
struct ProblemCase {
  std::string_view what;
  std::string name;
  std::string bytes;
  std::string expected;  // the first problem's line, as printed
};
const std::vector<ProblemCase>& ProblemCases() {
  static const std::vector<ProblemCase> cases = {
      {"empty", "e.tsv", " \n\r\n", "e.tsv: is empty"},
      {"only comments", "e.tsv", "# nothing\n", "e.tsv: holds no words"},
      {"too large", "big.tsv", std::string(words::kMaxListFileBytes + 1, 'a'),
       "big.tsv: is larger than 1 MB (1048577 bytes)"},
      {"binary", "b.txt",
       std::string("a\tb\n\x7F"
                   "ELF\x01\x02",
                   9),
       "b.txt: holds binary data, not text"},
      {"not a list's name", "list.doc", "a\tb\n",
       "list.doc: is not a word list the game reads: its name must end in .tsv, .csv, .txt or "
       ".kvtml"},
      {"unterminated quote", "q.csv", "a,b\n\"c,d\ne,f\n",
       "q.csv:2: a quoted field opens here and is never closed (a missing \")"},
      {"no English", "n.csv", "a,b\nc\ne,f\n",
       "n.csv:2: no English text: each line holds German and English, separated by a tab, a "
       "comma or a semicolon"},
      {"a substitute in German", "s.tsv", "gro$\tbig\nb\tc\nd\te\n",
       "s.tsv:1: German \"gro$\" holds \"$\", which the game keeps for the letter \xC3\x9F in "
       "German texts: leave it out"},
      {"outside code page 437", "u.tsv", "a\tb\nder Euro\t\xE2\x82\xAC\nd\te\n",
       "u.tsv:2: English \"\xE2\x82\xAC\" holds \"\xE2\x82\xAC\" (U+20AC), which the screens "
       "cannot show"},
      {"a control character", "c.csv", "a,b\n\"c\x01\",d\ne,f\n",
       "c.csv: holds binary data, not text"},
      {"a line break in a field", "l.csv", "a,b\n\"c\nx\",d\ne,f\n",
       "l.csv:2: German \"c<U+000A>x\" holds a line break"},
      {"a C1 control is shown as its number", "x.txt",
       "a\tb\n\"x\xC2\x9B"
       "2J\"\tc\ne\tf\n",
       "x.txt:2: German \"x<U+009B>2J\" holds U+009B, which the screens cannot show"},
      {"31 characters", "t.tsv", "a\tb\n" + std::string(31, 'g') + "\tx\nd\te\n",
       "t.tsv:2: German \"" + std::string(31, 'g') + "\" is 31 characters long, at most 30"},
      {"a pair too long for the explanation line", "p.tsv",
       "a\tb\n" + std::string(30, 'g') + "\t" + std::string(14, 'e') + "\nd\te\n",
       "p.tsv:2: \"" + std::string(30, 'g') + "\" and \"" + std::string(14, 'e') +
           "\" are 44 characters long together, at most 43 fit the explanation line"},
      {"a pair too long in ASCII", "p.tsv",
       "a\tb\n" + std::string(28, 'g') + "\xC3\xBC\t" + std::string(14, 'e') + "\nd\te\n",
       "p.tsv:2: \"" + std::string(28, 'g') + "\xC3\xBC\" and \"" + std::string(14, 'e') +
           "\" are 43 characters long together (44 spelled in ASCII), at most 43 fit the "
           "explanation line"},
      {"a title too long, said once for its category", "t.tsv",
       "# category: SEVENTEEN LETTERS / x\na\tb\nc\td\ne\tf\n",
       "t.tsv:2: English category title \"SEVENTEEN LETTERS\" is 17 characters long, at most 16 "
       "fit a board column"},
      {"a German title too long in ASCII", "t.tsv",
       "# category: X / die Gem\xC3\xBCsesorten\na\tb\nc\td\ne\tf\n",
       "t.tsv:2: German category title \"die Gem\xC3\xBCsesorten\" is 17 characters long spelled "
       "in ASCII (ae for \xC3\xA4, ss for \xC3\x9F), at most 16 fit a board column"},
      {"a category of three where two share a text", "d.tsv", "a\tx\nb\tx\nc\tz\n",
       "d.tsv:1: the category \"d\" has no two other words whose German and English differ from "
       "\"a\" / \"x\" and from each other: a question needs three different answers"},
      {"two words only", "two.tsv", "a\tx\nb\ty\n",
       "two.tsv:1: the category \"two\" has no two other words whose German and English differ "
       "from \"a\" / \"x\" and from each other: a question needs three different answers"},
  };
  return cases;
}

TEST(WordListProblemTest, EachProblemIsOneClearLine) {
  for (const ProblemCase& c : ProblemCases()) {
    SCOPED_TRACE(c.what);
    const LoadResult result = Load(c.name, c.bytes);
    EXPECT_FALSE(result.bank);
    if (result.problems.empty()) {
      ADD_FAILURE() << "no problem found";
      continue;
    }
    EXPECT_EQ(words::FormatProblem(result.problems.front()), c.expected);
  }
}

TEST(WordListProblemTest, ATitlesProblemIsSaidOnceAndAFileNameIsCutToATitle) {
  const LoadResult longTitle = Load("t.tsv", "# category: SEVENTEEN LETTERS\n" + Words(3));
  EXPECT_EQ(longTitle.problems.size(), 2u) << Report(longTitle);  // English and German

  const LoadResult empty = Load("t.tsv", "# category: /\n" + Words(3));
  EXPECT_EQ(Report(empty),
            "t.tsv:2: a category without a title: write it as \"# category: ENGLISH / "
            "Deutsch\"\n");

  const LoadResult named = Load("lists/W\xC3\xB6rter f\xC3\xBCr Lektion 12.csv", Words(3));
  EXPECT_EQ(Report(named),
            "W\xC3\xB6rter f\xC3\xBCr Lek / W\xC3\xB6rter f\xC3\xBCr Lek: 3 words\n");
}

TEST(WordListProblemTest, TwentyThreeCategoriesAndTooManyWordsAreCounted) {
  std::string categories;
  for (int c = 1; c <= 23; ++c) categories += "# category: C" + std::to_string(c) + "\n" + Words(3);
  const LoadResult tooManyCategories = Load("c.tsv", categories);
  ASSERT_EQ(tooManyCategories.problems.size(), 1u) << Report(tooManyCategories);
  EXPECT_EQ(words::FormatProblem(tooManyCategories.problems[0]),
            "c.tsv:90: a 23rd category, \"C23\": at most 22 fit the game");

  const LoadResult tooManyWords = Load("w.tsv", Words(1094));
  ASSERT_EQ(tooManyWords.problems.size(), 1u);
  EXPECT_EQ(words::FormatProblem(tooManyWords.problems[0]),
            "w.tsv:1094: word 1094: at most 1093 words fit the game");

  const LoadResult largest = Load("w.tsv", Words(1093));
  ASSERT_TRUE(largest.bank);
  EXPECT_EQ(largest.bank->WordCount(), 1093);
}

// Every problem of every file is found, in file and line order; the report
// shows the first 20 and how many more.
TEST(WordListProblemTest, EveryProblemInOrderAndTheReportStopsAtTwenty) {
  std::string bad;
  for (int i = 0; i < 23; ++i) bad += "gro$\tbig\n";
  const std::vector<ListFile> files = {words::ReadListFile("one.tsv", bad),
                                       words::ReadListFile("two.tsv", ""),
                                       words::ReadListFile("three.tsv", Words(3))};
  const LoadResult result = words::LoadWordLists(files);
  ASSERT_EQ(result.problems.size(), 24u);
  EXPECT_EQ(result.problems[22].line, 23);
  EXPECT_EQ(words::FormatProblem(result.problems[23]), "two.tsv: is empty");
  const auto lines = words::CheckReport(result);
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[19].substr(0, 10), "one.tsv:20");
  EXPECT_EQ(lines[20], "and 4 more problems");
}

TEST(WordListWarningTest, ARepeatedPairIsPlayedOnce) {
  const std::vector<ListFile> files = {words::ReadListFile("a.tsv", Words(3)),
                                       words::ReadListFile("b.tsv", "# category: a\nw2\twe2\n")};
  const LoadResult result = words::LoadWordLists(files);
  ASSERT_TRUE(result.bank) << Report(result);
  EXPECT_EQ(result.bank->WordCount(), 3);
  EXPECT_EQ(Report(result),
            "a / a: 3 words\nb.tsv:2: warning: the same words as a.tsv line 2, played once\n");
}

// Rows without a line number, as a reader without one hands them over.
TEST(WordListProblemTest, ARowWithoutALineIsNamedByWhereItStands) {
  ListFile file{"list.kvtml", {}, {}};
  file.rows.push_back({"A", "A", "gro$", "big", 0, "lesson A, entry 1"});
  file.rows.push_back({"A", "A", "gro\xFF", "big", 0, "lesson A, entry 2"});
  const LoadResult result = words::LoadWordLists(std::span(&file, 1));
  ASSERT_EQ(result.problems.size(), 2u);
  EXPECT_EQ(words::FormatProblem(result.problems[0]).substr(0, 38),
            "list.kvtml: lesson A, entry 1: German ");
  EXPECT_EQ(words::FormatProblem(result.problems[1]),
            "list.kvtml: lesson A, entry 2: German \"gro<0xFF>\" is not valid UTF-8");
}

// The loaded bank numbers its words from 1 in category order and centres its
// titles as the built-in ones stand, the odd blank on the left.
TEST(LoadedWordBankTest, NumbersTitlesAndLetters) {
  const LoadResult result =
      Load("x.tsv", "# category: ANIMALS / die Tiere\n" + Words(3) +
                        "# category: AT THE BEACH / am Strand\n" + Words(4, "v") +
                        "# category: \xC3\x9C"
                        "BUNGEN\n" +
                        Words(3, "u"));
  ASSERT_TRUE(result.bank) << Report(result);
  const words::WordBank& bank = *result.bank;
  ASSERT_EQ(bank.Table().size(), 3u);
  EXPECT_EQ(bank.CategoryCount(), 3);
  EXPECT_EQ(bank.WordCount(), 10);
  const words::CategoryRow& animals = bank.RowOf(words::CategoryLetter{'a'});
  EXPECT_EQ(animals.englishTitle, "     ANIMALS    ");
  EXPECT_EQ(animals.germanTitle, "    die Tiere   ");
  EXPECT_EQ(bank.RowOf(words::CategoryLetter{'b'}).englishTitle, "  AT THE BEACH  ");
  EXPECT_EQ(bank.RowOf(words::CategoryLetter{'c'}).germanTitle, "     @BUNGEN    ");
  EXPECT_EQ(bank.RowOf(words::CategoryLetter{'c'}).englishTitle,
            "     \x9A"
            "BUNGEN    ");
  EXPECT_EQ(bank.RowOfWord(words::WordNumber{3}).letter, 'a');
  // A title whose ASCII spelling needs its centring blank moves left.
  const LoadResult moved = Load("m.tsv",
                                "# category: SUBJECTS / die Schulf\xC3\xA4"
                                "cher\n" +
                                    Words(3));
  ASSERT_TRUE(moved.bank) << Report(moved);
  EXPECT_EQ(moved.bank->RowOf(words::CategoryLetter{'a'}).germanTitle, "die Schulf~cher ");
  EXPECT_EQ(moved.bank->RowOf(words::CategoryLetter{'a'}).englishTitle, "    SUBJECTS    ");
  EXPECT_EQ(bank.RowOfWord(words::WordNumber{4}).letter, 'b');
  EXPECT_EQ(bank.RowOfWord(words::WordNumber{8}).letter, 'c');
  EXPECT_EQ(bank.RowOf(words::CategoryLetter{'b'}).firstWord, 4);
  EXPECT_EQ(bank.RowOf(words::CategoryLetter{'b'}).lastWord, 7);
  EXPECT_EQ(bank.ListOf(words::CategoryLetter{'c'})[2].german, "u3");
  EXPECT_EQ(Report(result),
            "ANIMALS / die Tiere: 3 words\nAT THE BEACH / am Strand: 4 words\n"
            "\xC3\x9C"
            "BUNGEN / \xC3\x9C"
            "BUNGEN: 3 words\n");
}

}  // namespace
