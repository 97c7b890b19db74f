// KVTML 2 files read by expat into neutral rows: lessons and the entries
// outside them, the two languages by locale, entities and encodings, and
// each problem as the one line it gives.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "words/kvtml_reader.h"
#include "words/kvtml_rows.h"
#include "words/word_bank.h"

namespace {

using words::ListFile;
using words::ListRow;

// A document with the usual head: English identifier 0, German 1.
std::string Document(const std::string& entriesAndLessons, const std::string& identifiers = R"(
 <identifiers>
  <identifier id="0"><name>English</name><locale>en</locale></identifier>
  <identifier id="1"><name>German</name><locale>de</locale></identifier>
 </identifiers>)") {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE kvtml PUBLIC "kvtml2.dtd" "http://edu.kde.org/kvtml/kvtml2.dtd">
<kvtml version="2.0">
 <information><generator>hand</generator><title>At school</title></information>)" +
         identifiers + entriesAndLessons + "\n</kvtml>\n";
}

std::string Entry(int id, const std::string& english, const std::string& german) {
  return "  <entry id=\"" + std::to_string(id) + "\"><translation id=\"0\"><text>" + english +
         "</text></translation><translation id=\"1\"><text>" + german +
         "</text></translation></entry>\n";
}

// "LINE: text" for each problem, which must name the file and nothing else.
std::vector<std::string> Problems(const ListFile& file) {
  std::vector<std::string> problems;
  for (const words::Problem& problem : file.problems) {
    EXPECT_EQ(problem.file, file.name);
    EXPECT_EQ(problem.where, "");
    problems.push_back(std::to_string(problem.line) + ": " + problem.text);
  }
  return problems;
}

// category | german | english | line, one string a row, for short failures.
std::vector<std::string> Rows(const ListFile& file) {
  std::vector<std::string> rows;
  for (const ListRow& row : file.rows) {
    EXPECT_EQ(row.categoryEnglish, row.categoryGerman);
    rows.push_back(row.categoryEnglish + " | " + row.german + " | " + row.english + " | " +
                   std::to_string(row.line));
  }
  return rows;
}

TEST(KvtmlTest, LessonsAreCategoriesAfterTheEntriesOutsideThem) {
  const std::string text = Document(
      "\n <entries>\n" + Entry(0, "the pen", "der Stift") + Entry(1, "the book", "das Buch") +
      Entry(2, "the chalk", "die Kreide") + Entry(3, "the desk", "das Pult") + R"( </entries>
 <lessons>
  <container><name>Things</name><inpractice>true</inpractice>
   <entry id="3"/><entry id="1"/>
   <container><name>Small things</name><entry id="0"/></container>
  </container>
  <container><name>Empty</name></container>
 </lessons>
 <wordtypes>
  <container><name>Noun</name><specialwordtype>noun</specialwordtype><entry id="2"/></container>
 </wordtypes>)");
  const ListFile file = words::ReadKvtml("school.kvtml", text);
  EXPECT_EQ(file.name, "school.kvtml");
  EXPECT_EQ(Problems(file), std::vector<std::string>{});
  EXPECT_EQ(Rows(file), (std::vector<std::string>{
                            "At school | die Kreide | the chalk | 12",
                            "Things | das Pult | the desk | 13",
                            "Things | das Buch | the book | 11",
                            "Small things | der Stift | the pen | 10",
                        }));
  EXPECT_EQ(file.rows[1].where, "lesson \"Things\", entry \"3\"");
  EXPECT_EQ(file.rows[0].where, "entry \"2\"");
}

// German may be any identifier, its locale with a region, in either spelling
// and case; a text's entities, character references, CDATA and the
// document's declared encoding all arrive as UTF-8.
TEST(KvtmlTest, LocalesWithRegionsAndTextsWithEntities) {
  const std::string identifiers = R"(
 <identifiers>
  <identifier id="4"><name>Deutsch</name><locale>de_DE</locale></identifier>
  <identifier id="7"><name>Français</name><locale>fr</locale></identifier>
  <identifier id="9"><name>English</name><locale>EN-gb</locale></identifier>
 </identifiers>)";
  const std::string entries = R"(
 <entries>
  <entry id="0"><translation id="9"><text>bread &amp; butter</text></translation>
   <translation id="7"><text>tartine</text></translation>
   <translation id="4"><text>Butterbrot</text></translation></entry>
  <entry id="1"><translation id="4"><text>die T&#252;r</text></translation>
   <translation id="9"><text><![CDATA[the door <front>]]></text></translation></entry>
  <entry id="2"><translation id="4"><text>
    die Stra&#xDF;e </text></translation>
   <translation id="9"><text>the &lt;street&gt; &quot;x&quot;</text></translation></entry>
 </entries>)";
  const ListFile file = words::ReadKvtml("f.kvtml", Document(entries, identifiers));
  EXPECT_EQ(Problems(file), std::vector<std::string>{});
  EXPECT_EQ(Rows(file), (std::vector<std::string>{
                            "At school | Butterbrot | bread & butter | 11",
                            "At school | die Tür | the door <front> | 14",
                            "At school | die Straße | the <street> \"x\" | 16",
                        }));

  std::string latin1 =
      Document("\n <entries>\n" + Entry(0, "the door", "die T\xFCr") + " </entries>");
  latin1.replace(latin1.find("UTF-8"), 5, "ISO-8859-1");
  EXPECT_EQ(Rows(words::ReadKvtml("f.kvtml", latin1)),
            std::vector<std::string>{"At school | die Tür | the door | 10"});
}

// Entries outside lessons are named after the file where the document has
// no title.
TEST(KvtmlTest, UntitledDocumentNamesItsLooseEntriesAfterTheFile) {
  std::string text = Document("\n <entries>\n" + Entry(0, "the pen", "der Stift") + " </entries>");
  text.replace(text.find("<title>At school</title>"), 24, "");
  EXPECT_EQ(Rows(words::ReadKvtml("lists/Klasse 5a.kvtml", text)),
            std::vector<std::string>{"Klasse 5a | der Stift | the pen | 10"});
}

TEST(KvtmlTest, KnownByItsNameOrItsFirstBytes) {
  EXPECT_TRUE(words::LooksLikeKvtml("a.kvtml", "anything"));
  EXPECT_TRUE(words::LooksLikeKvtml("dir.x/A.KVTML", ""));
  EXPECT_TRUE(words::LooksLikeKvtml("export.txt", "\xEF\xBB\xBF\r\n  <?xml version=\"1.0\"?>"));
  EXPECT_TRUE(words::LooksLikeKvtml("export", "<kvtml version=\"2.0\">"));
  EXPECT_FALSE(words::LooksLikeKvtml("kvtml.csv", "German,English\n<b>Tür</b>,door\n"));
  EXPECT_FALSE(words::LooksLikeKvtml("x.kvtml.tsv", "Tür\tdoor\n"));
}

// Through the loader: a text the loader rejects is quoted on one line, its
// control characters shown as their numbers, however the file wrote them.
TEST(KvtmlTest, TheLoaderQuotesTheFilesTextsOnOneLine) {
  const ListFile file = words::ReadKvtml(
      "w.kvtml", Document("\n <entries>\n" + Entry(0, "the door", "die\n  T&#252;r&#x9b;") +
                          Entry(1, "the pen", "der Stift") + Entry(2, "the book", "das Buch") +
                          " </entries>"));
  ASSERT_EQ(Problems(file), std::vector<std::string>{});
  const words::LoadResult result = words::LoadWordLists(std::span(&file, 1));
  const std::vector<std::string> report = words::CheckReport(result);
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report.front(), "w.kvtml:10: German \"die<U+000A>  Tür<U+009B>\" holds a line break");
}

struct BadFile {
  const char* name;
  std::string text;
  std::vector<std::string> problems;
};

void PrintTo(const BadFile& file, std::ostream* out) {
  *out << file.name;
}

class KvtmlProblemTest : public testing::TestWithParam<BadFile> {};

TEST_P(KvtmlProblemTest, EachIsOneClearLine) {
  const ListFile file = words::ReadKvtml("w.kvtml", GetParam().text);
  EXPECT_EQ(Problems(file), GetParam().problems);
  EXPECT_TRUE(file.rows.empty() || !file.problems.empty());
}

const std::string kFrenchAndEnglish = R"(
 <identifiers>
  <identifier id="0"><name>English</name><locale>en_US</locale></identifier>
  <identifier id="1"><name>French</name><locale>fr</locale></identifier>
 </identifiers>)";

INSTANTIATE_TEST_SUITE_P(
    Files, KvtmlProblemTest,
    testing::Values(
        BadFile{"NoGerman",
                Document("<entries/>", kFrenchAndEnglish),
                {"5: no German identifier (locale de or de_*); the file has en_US "
                 "(English), fr (French)"}},
        BadFile{"NeitherLanguage",
                Document("<entries/>", "<identifiers><identifier id=\"0\"/></identifiers>"),
                {"4: no German identifier (locale de or de_*); the file has one "
                 "without a locale",
                 "4: no English identifier (locale en or en_*); the file has one "
                 "without a locale"}},
        BadFile{"FileTextsInMessages",
                Document("<entries/>",
                         "<identifiers><identifier id=\"0\"><locale>en</locale>"
                         "<name>a&#10;[2J&#x9b;\t" +
                             std::string(70, 'x') + "</name></identifier></identifiers>"),
                {"4: no German identifier (locale de or de_*); the file has en (a\n[2J\xC2\x9B\t" +
                 std::string(33, 'x') + "...)"}},
        BadFile{"TwoGerman",
                Document("<entries/>", R"(<identifiers>
  <identifier id="0"><locale>en</locale></identifier>
  <identifier id="1"><locale>de_DE</locale></identifier>
  <identifier id="2"><locale>de_AT</locale></identifier></identifiers>)"),
                {"7: a second German identifier (locale de_AT); which one to play "
                 "is not clear"}},
        BadFile{"UnclosedElement",
                Document("\n <entries>\n" + Entry(0, "the pen", "der Stift") +
                         "  <entry id=\"1\"><translation id=\"0\">\n </entries>"),
                {"12: malformed XML: mismatched tag"}},
        BadFile{"BareAmpersand",
                Document("\n <entries>\n" + Entry(0, "salt & pepper", "Salz") + " </entries>"),
                {"10: malformed XML: not well-formed (invalid token)"}},
        BadFile{"UndefinedEntity",
                Document("\n <entries>\n" + Entry(0, "the&nbsp;pen", "der Stift") + " </entries>"),
                {"10: malformed XML: the entity &nbsp; is not defined"}},
        BadFile{"Empty", "", {"1: malformed XML: no element found"}},
        BadFile{"NotKvtml",
                "<?xml version=\"1.0\"?>\n<html><body/></html>",
                {"2: not a KVTML file: its outermost element is <html>"}},
        BadFile{"KvtmlOne",
                "<kvtml encoding=\"UTF-8\" title=\"x\"><e><o>Tür</o><t>door</t></e></kvtml>",
                {"1: KVTML without a version: only KVTML 2 is read"}},
        BadFile{"EntryProblems",
                Document("\n <entries>\n" + Entry(0, "the pen", "") +
                         "  <entry id=\"1\"><translation id=\"1\"><text>das Buch</text>"
                         "</translation></entry>\n" +
                         Entry(1, "again", "noch mal") + R"( </entries>
 <lessons><container><name>One</name><entry id="1"/><entry id="5"/></container></lessons>)"),
                {"10: entry \"0\" has no German text", "11: entry \"1\" has no English text",
                 "12: a second entry \"1\"; each entry needs an id of its own",
                 "14: lesson \"One\", entry \"5\": the file defines no such entry"}}),
    [](const testing::TestParamInfo<BadFile>& file) { return file.param.name; });

// The page's parser gives no lines: each problem names the lesson and the
// entry instead, and each row says where it is.
TEST(KvtmlRowsTest, WithoutLinesProblemsNameTheLessonAndEntry) {
  words::KvtmlRows rows("p.kvtml");
  const std::vector<words::XmlAttribute> version = {{"version", "2.0"}};
  const auto open = [&](const char* element, const char* id = nullptr) {
    std::vector<words::XmlAttribute> attributes;
    if (id != nullptr) attributes.push_back({"id", id});
    rows.Open(element, attributes, 0);
  };
  const auto leaf = [&](const char* element, const char* text, const char* id = nullptr) {
    open(element, id);
    rows.Text(text);
    rows.Close();
  };
  rows.Open("kvtml", version, 0);
  open("identifiers");
  for (const auto& [id, locale] : {std::pair{"0", "de"}, std::pair{"1", "en"}}) {
    open("identifier", id);
    leaf("locale", locale);
    rows.Close();
  }
  rows.Close();
  open("entries");
  for (const char* id : {"7", "8"}) {
    open("entry", id);
    open("translation", "0");
    leaf("text", "der Hund");
    rows.Close();
    if (id[0] == '7') {
      open("translation", "1");
      rows.Text("the ");
      leaf("comment", "ignored");
      rows.Text("dog");  // after a child element: not the text's
      leaf("text", "the dog");
      rows.Close();
    }
    rows.Close();
  }
  rows.Close();
  open("lessons");
  open("container");
  leaf("name", "Animals");
  leaf("entry", "", "7");
  leaf("entry", "", "9");
  rows.Close();
  rows.Close();
  rows.Close();
  const ListFile file = rows.Finish();
  EXPECT_EQ(Problems(file), (std::vector<std::string>{
                                "0: entry \"8\" has no English text",
                                "0: lesson \"Animals\", entry \"9\": the file defines no "
                                "such entry",
                            }));
  ASSERT_EQ(file.rows.size(), 1u);
  EXPECT_EQ(file.rows[0].english, "the dog");
  EXPECT_EQ(file.rows[0].where, "lesson \"Animals\", entry \"7\"");

  words::KvtmlRows broken("p.kvtml");
  broken.Open("kvtml", version, 0);
  broken.Malformed(3, "unclosed tag");
  EXPECT_EQ(Problems(broken.Finish()), std::vector<std::string>{"3: malformed XML: unclosed tag"});
}

}  // namespace
