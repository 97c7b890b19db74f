// The vocabulary as constant data: the ten word lists, the category table
// that numbers their words 1..312 in letter order, and InitWordBank.
#include "words/word_bank.h"

#include <algorithm>
#include <cassert>

namespace words {
namespace {

// One row per pair {german, english}, entry k of a category at element k - 1.
// German texts are in stored form: '$', '|', '~' and '^' stand for the special
// letters. Texts that look misspelt are game content and stay as they are.
// clang-format off

// Descriptions: word numbers 1..46.
constexpr auto kDescriptions = std::to_array<WordPair>({
    {"wild", "fierce"},
    {"fett", "fat"},
    {"schnell", "fast"},
    {"gro$", "large"},
    {"faul", "lazy"},
    {"gro$", "big"},
    {"licht", "light"},
    {"niedrig", "low"},
    {"laut", "loud"},
    {"verr|ckt", "mad"},
    {"h~$lich", "ugly"},
    {"ungl|cklick", "unhappy"},
    {"ungew^hnlich", "unusual"},
    {"rein", "clean"},
    {"warm", "warm"},
    {"schwach", "weak"},
    {"wohlhabend", "wealthy"},
    {"na$", "wet"},
    {"weise", "wise"},
    {"kurz", "short"},
    {"albern", "silly"},
    {"still", "silent"},
    {"weich", "soft"},
    {"arm", "poor"},
    {"besch~ftigen", "occupy"},
    {"blond", "blonde"},
    {"blind", "blind"},
    {"reif", "ripe"},
    {"traurig", "sad"},
    {"sch^n", "beautiful"},
    {"tapfer", "brave"},
    {"eng", "narrow"},
    {"langsam", "slow"},
    {"schwierig", "difficult"},
    {"unordentlich", "sloppy"},
    {"besser", "better"},
    {"dick", "thick"},
    {"fest", "tight"},
    {"weit", "wide"},
    {"schwer", "heavy"},
    {"dunkel", "dark"},
    {"lang", "long"},
    {"locker", "loose"},
    {"jung", "young"},
    {"schwach", "weak"},
    {"rund", "round"},
});

// Animals: word numbers 47..99.
constexpr auto kAnimals = std::to_array<WordPair>({
    {"die Katze", "cat"},
    {"der Hund", "dog"},
    {"die Kuh", "cow"},
    {"die Ente", "duck"},
    {"das Schwein", "pig"},
    {"der Fisch", "fish"},
    {"das Schaf", "sheep"},
    {"der Vogel", "bird"},
    {"der Fuchs", "fox"},
    {"das Kaninchen", "rabbit"},
    {"die Spinne", "spider"},
    {"die Schildkr^te", "tortoise"},
    {"die Gie$", "goat"},
    {"der Frosch", "frog"},
    {"die Heuschrecke", "grasshopper"},
    {"der L^we", "lion"},
    {"der Truthahn", "turkey"},
    {"der Wolf", "wolf"},
    {"der Wurm", "worm"},
    {"die Ameise", "ant"},
    {"der B~r", "bear"},
    {"der Hahn", "rooster"},
    {"die Maus", "mouse"},
    {"der Affe", "monkey"},
    {"das Hamster", "hamster"},
    {"das Huhn", "chicken"},
    {"das Pferd", "horse"},
    {"der Elefant", "elephant"},
    {"das Nilpferd", "hippopotamus"},
    {"die Giraffe", "giraffe"},
    {"der Tiger", "tiger"},
    {"das Leopard", "leopard"},
    {"die Schlange", "snake"},
    {"das Stinktier", "skunk"},
    {"der Moskito", "mosquito"},
    {"das Lamm", "lamb"},
    {"das Haifisch", "shark"},
    {"der Esel", "donkey"},
    {"der Schmetterling", "butterfly"},
    {"der Papagei", "parrot"},
    {"der Prau", "peacock"},
    {"die Eule", "owl"},
    {"das K~tzchen", "kitten"},
    {"der junge Hund", "puppy"},
    {"das K~rguruh", "kangaroo"},
    {"die Wanze", "bug"},
    {"die Fidechse", "lizard"},
    {"das Meerschweinchen", "guinea pig"},
    {"der Seehund", "seal"},
    {"der Walfisch", "whale"},
    {"die Motte", "moth"},
    {"das Walro$", "walrus"},
    {"dae Adler", "eagle"},
});

// The Beach: word numbers 100..115.
constexpr auto kTheBeach = std::to_array<WordPair>({
    {"der Sand", "sand"},
    {"die Welle", "wave"},
    {"die See", "sea"},
    {"die Sonne", "sun"},
    {"das Roderboot", "rowboat"},
    {"das Boot", "boat"},
    {"der Badeanzug", "bathing suit"},
    {"das Handtuch", "towel"},
    {"der Ozean", "ocean"},
    {"der Angelrute", "fishing rod"},
    {"die Himmel", "sky"},
    {"der Sonnenbrand", "sunburn"},
    {"das Fischen", "fishing"},
    {"die M^we", "seagull"},
    {"das Angelger~t", "fishing tackle"},
    {"das Venusmuschel", "clam"},
});

// The Body: word numbers 116..143.
constexpr auto kTheBody = std::to_array<WordPair>({
    {"der Arm", "arm"},
    {"das Bein", "leg"},
    {"der Kopf", "head"},
    {"der Fu$", "foot"},
    {"die Hand", "hand"},
    {"der Mund", "mouth"},
    {"das Ohr", "ear"},
    {"die Nase", "nose"},
    {"das Auge", "eye"},
    {"das Haar", "hair"},
    {"das Gesicht", "face"},
    {"der R|cken", "back"},
    {"das Knie", "knee"},
    {"der Ellenbogen", "elbow"},
    {"der Finger", "finger"},
    {"die Zehe", "toe"},
    {"die Truhe", "chest"},
    {"die Schulter", "shoulder"},
    {"die Taille", "waist"},
    {"das Handgelenk", "wrist"},
    {"der Hals", "neck"},
    {"der Zahn", "tooth"},
    {"die Haut", "skin"},
    {"der Schlund", "throat"},
    {"die Zunge", "tongue"},
    {"das Kinn", "chin"},
    {"das Herz", "heart"},
    {"die Lippe", "lip"},
});

// Clothing: word numbers 144..167.
constexpr auto kClothing = std::to_array<WordPair>({
    {"der Schuh", "shoe"},
    {"das Hemd", "shirt"},
    {"die Hosen", "pants"},
    {"der Hut", "hat"},
    {"der Schlips", "necktie"},
    {"das Jackett", "jacket"},
    {"der Mantel", "coat"},
    {"das Halsband", "necklace"},
    {"der Strumpf", "sock"},
    {"der Strumpf", "stocking"},
    {"der Rock", "skirt"},
    {"das Kleid", "dress"},
    {"die Bluse", "blouse"},
    {"der Pullover", "sweater"},
    {"der Knopf", "button"},
    {"die Uhr", "watch"},
    {"der Ring", "ring"},
    {"die Handtasche", "handbag"},
    {"der Stiefel", "boot"},
    {"die Tasche", "pocket"},
    {"der G|rtel", "belt"},
    {"die Sch|rze", "apron"},
    {"der Regenmantel", "raincoat"},
    {"der Rei$verschlu$", "zipper"},
});

// Colors: word numbers 168..186.
constexpr auto kColors = std::to_array<WordPair>({
    {"wei$", "white"},
    {"schwarz", "black"},
    {"rot", "red"},
    {"braun", "brown"},
    {"blau", "blue"},
    {"gr|n", "green"},
    {"grau", "grey"},
    {"gelb", "yellow"},
    {"purpurn", "purple"},
    {"rosa", "pink"},
    {"malvenfarbig", "mauve"},
    {"karmesinrot", "crimson"},
    {"dunkel", "dark"},
    {"rehfarben", "fawn"},
    {"hell", "light"},
    {"silbern", "silver"},
    {"golden", "gold"},
    {"scharlacrot", "scarlet"},
    {"kastanienbraun", "maroon"},
});

// Conversational: word numbers 187..217.
constexpr auto kConversational = std::to_array<WordPair>({
    {"danken", "thank you"},
    {"Guten Tag", "hello"},
    {"Auf Wiederschen", "goodbye"},
    {"bitte", "please"},
    {"ja", "yes"},
    {"nein", "no"},
    {"recht", "right"},
    {"link", "left"},
    {"Guten Abend", "good evening"},
    {"sehr", "very"},
    {"was", "what"},
    {"korrekt", "correct"},
    {"wann", "when"},
    {"entschuldigen Sie", "excuse me"},
    {"warum", "why"},
    {"sicher", "surely"},
    {"wenn", "if"},
    {"ich", "I"},
    {"wo", "where"},
    {"Herr", "Mr."},
    {"Frau", "Mrs."},
    {"das Frauline", "Miss."},
    {"willkommen", "welcome"},
    {"ausgezeichnet", "very good"},
    {"Guten Morgen", "good morning"},
    {"wievel Uhr ist es?", "what time is it?"},
    {"Sehr angenehm", "how do you do"},
    {"wie get es Ihnen, Dir?", "How are you?"},
    {"vielleicht", "maybe"},
    {"wer", "who"},
    {"herein kommen", "come in"},
});

// The Calendar: word numbers 218..256.
constexpr auto kTheCalendar = std::to_array<WordPair>({
    {"Sonntag", "Sunday"},
    {"Montag", "Monday"},
    {"Dienstag", "Tuesday"},
    {"Mittwoch", "Wednesday"},
    {"Donnerstag", "Thursday"},
    {"Freitag", "Friday"},
    {"Sonnabend", "Saturday"},
    {"Januar", "January"},
    {"Februar", "February"},
    {"M~rz", "March"},
    {"April", "April"},
    {"Mai", "May"},
    {"Juni", "June"},
    {"Juli", "July"},
    {"August", "August"},
    {"September", "September"},
    {"Oktober", "October"},
    {"November", "November"},
    {"Dezember", "December"},
    {"der Fr|hling", "spring"},
    {"der Sommer", "summer"},
    {"der Herbst", "fall"},
    {"der Winter", "winter"},
    {"der Morgen", "morning"},
    {"der Abend", "evening"},
    {"morgen", "tomorrow"},
    {"die Woche", "week"},
    {"der Monat", "month"},
    {"das Jahr", "year"},
    {"der Neujahrstag", "New-Year`s Day"},
    {"die Ostern", "Easter"},
    {"die Weihnachten", "Christmas"},
    {"die Mitternacht", "midnight"},
    {"der Mittag", "noon"},
    {"der Tag", "day"},
    {"das Datum", "date"},
    {"der heilige Abend", "Christmas Eve"},
    {"der Geburstag", "birthday"},
    {"der Allerheiligenabend", "Haloween"},
});

// The Family: word numbers 257..284.
constexpr auto kTheFamily = std::to_array<WordPair>({
    {"der Vater", "father"},
    {"die Mutter", "mother"},
    {"der Bruder", "brother"},
    {"die Schwester", "sister"},
    {"der Vetter", "cousin (male)"},
    {"die Base", "cousin (female)"},
    {"der Gro$vater", "grandfather"},
    {"die Gro$mutter", "grandmother"},
    {"der Schwiegervater", "father-in-law"},
    {"die Schwiegermutter", "mother-in-law"},
    {"der Onkel", "uncle"},
    {"die Tante", "aunt"},
    {"der Schwager", "brother-in-law"},
    {"die Schw~gerin", "sister-in-law"},
    {"der Enkel", "grandson"},
    {"die Enkelin", "granddaughter"},
    {"der Neffe", "nephew"},
    {"die Nichte", "niece"},
    {"der Sohn", "son"},
    {"die Tochter", "daughter"},
    {"der Mann", "husband"},
    {"die Frau", "wife"},
    {"der Schwiegersohn", "son-in-law"},
    {"der Schwiegertochter", "daughter-in-law"},
    {"die Gro$eltern", "grandparents"},
    {"der S~ugling", "baby"},
    {"das Kind", "child"},
    {"die Familie", "family"},
});

// At Home: word numbers 285..312.
constexpr auto kAtHome = std::to_array<WordPair>({
    {"die K|che", "kitchen"},
    {"das Schlafzimmer", "bedroom"},
    {"das Bett", "bed"},
    {"der Stuhl", "chair"},
    {"die Chaiselongue", "couch"},
    {"der Fernsehapparat", "television"},
    {"die T|r", "door"},
    {"das Fenster", "window"},
    {"die Eingangshalle", "porch"},
    {"die Wolldecke", "rug"},
    {"das Radio", "radio"},
    {"das Telephon", "telephone"},
    {"der K|hlschrank", "refrigerator"},
    {"die Decke", "ceiling"},
    {"der Keller", "cellar"},
    {"der Wandschrank", "closet"},
    {"der Kamin", "fireplace"},
    {"die Lampe", "lamp"},
    {"das Wohnzimmer", "living-room"},
    {"das Vakuum", "vacuum cleaner"},
    {"das Badezimmer", "bathroom"},
    {"der Kamin", "chimney"},
    {"der Raum", "room"},
    {"das Esszimmer", "dining room"},
    {"der Lehnstuhl", "armchair"},
    {"das Treppenhaus", "stairs"},
    {"der Boden", "floor"},
    {"die Wand", "wall"},
});

// A row of the table below, its numbers written plainly.
constexpr CategoryRow Row(char letter, std::string_view englishTitle, std::string_view germanTitle,
                          int firstWord, int lastWord) {
  return {CategoryLetter{letter}, englishTitle, germanTitle, WordNumber{firstWord},
          WordNumber{lastWord}};
}

// Rows 'a'..'v' in letter order; titles are 16 characters, centred with blanks.
// Word ranges run on from one category to the next; the letters without words
// have the range 0..0.
constexpr auto kCategoryTable = std::to_array<CategoryRow>({
    Row('a', "  DESCRIPTIONS  ", "die Beschreibung", 1, 46),
    Row('b', "     ANIMALS    ", "    die Tiere   ", 47, 99),
    Row('c', "    THE BEACH   ", "   der Strande  ", 100, 115),
    Row('d', "    THE BODY    ", "   der K^rper   ", 116, 143),
    Row('e', "    CLOTHING    ", "  die Kleidung  ", 144, 167),
    Row('f', "     COLORS     ", "   die Farben   ", 168, 186),
    Row('g', " CONVERSATIONAL ", "   gespr~chig   ", 187, 217),
    Row('h', "  THE CALENDAR  ", "  der Kalender  ", 218, 256),
    Row('i', "   THE FAMILY   ", "   die Familie  ", 257, 284),
    Row('j', "     AT HOME    ", "     zu Hause   ", 285, 312),
    Row('k', "   SMORGASBORD  ", "                ", 0, 0),
    Row('l', "  ON THE MENU   ", "die Speisekarte ", 0, 0),
    Row('m', "    NUMBERS     ", "   die Zahlen   ", 0, 0),
    Row('n', "ORDINAL NUMBERS ", "Ordnungszahlen  ", 0, 0),
    Row('o', "    OUTSIDE     ", "   das \\u$ere   ", 0, 0),
    Row('p', "     PEOPLE     ", "    die Leute   ", 0, 0),
    Row('q', "     PLACES     ", "   die Pl~tze   ", 0, 0),
    Row('r', "     SCHOOL     ", "   die Schule   ", 0, 0),
    Row('s', "     THINGS     ", "    die Dinge   ", 0, 0),
    Row('t', "    THE TOWN    ", "    die Stadt   ", 0, 0),
    Row('u', "    VACATION    ", "   der Urlaub   ", 0, 0),
    Row('v', "     VERBS      ", "   die Verben   ", 0, 0),
});
// clang-format on

constexpr auto kWordLists = std::to_array<std::span<const WordPair>>(
    {kDescriptions, kAnimals, kTheBeach, kTheBody, kClothing, kColors, kConversational,
     kTheCalendar, kTheFamily, kAtHome});

constexpr std::size_t kLettersWithWords = kWordLists.size();

constexpr std::string_view kHeaderText =
    "          SABLE-TAILED SOFTWARE`S BEGINNING GERMAN SHAREWARE WORTFINK";

// Row i holds letter 'a' + i.
constexpr bool LettersRunInOrder() {
  for (std::size_t i = 0; i < kCategoryTable.size(); ++i) {
    if (kCategoryTable[i].letter != static_cast<char>('a' + i)) return false;
  }
  return true;
}

// Every title fills the 16 columns of a board box.
constexpr bool TitlesAreFullWidth() {
  return std::all_of(kCategoryTable.begin(), kCategoryTable.end(), [](const CategoryRow& row) {
    return row.englishTitle.size() == kTitleLength && row.germanTitle.size() == kTitleLength;
  });
}

// Each list fills its row's range exactly, and the ranges follow each other
// from 1 to kWordCount without a gap.
constexpr bool RangesAreContiguous() {
  WordNumber next{1};
  for (std::size_t i = 0; i < kLettersWithWords; ++i) {
    const CategoryRow& row = kCategoryTable[i];
    if (row.firstWord != next || row.Size() != static_cast<int>(kWordLists[i].size())) {
      return false;
    }
    next = static_cast<WordNumber>(row.lastWord + 1);
  }
  return next == kWordCount + 1;
}

// The letters after 'j' are titles only.
constexpr bool LaterLettersHaveNoWords() {
  return std::all_of(kCategoryTable.begin() + kLettersWithWords, kCategoryTable.end(),
                     [](const CategoryRow& row) { return row.firstWord == 0 && row.Size() == 0; });
}

// The characters that stand for German letters in stored texts.
constexpr bool IsSubstitute(char c) {
  return std::string_view("|~\\^=$").find(c) != std::string_view::npos;
}

constexpr std::size_t TotalWords() {
  std::size_t total = 0;
  for (const auto list : kWordLists) total += list.size();
  return total;
}

// No text is longer than 30, and no English text holds a substitute.
constexpr bool TextsFitTheirFields() {
  for (const auto list : kWordLists) {
    for (const WordPair& pair : list) {
      if (pair.german.size() > kMaxTextLength || pair.english.size() > kMaxTextLength) return false;
      if (std::any_of(pair.english.begin(), pair.english.end(), IsSubstitute)) return false;
    }
  }
  return true;
}

static_assert(kCategoryTable.size() == 22);
static_assert(TotalWords() == kWordCount);
static_assert(LettersRunInOrder());
static_assert(TitlesAreFullWidth());
static_assert(RangesAreContiguous());
static_assert(LaterLettersHaveNoWords());
static_assert(TextsFitTheirFields());
static_assert(kHeaderText.size() == 69);

}  // namespace

WordBank::WordBank(std::span<const CategoryRow> table,
                   std::span<const std::span<const WordPair>> lists)
    : table_(table), lists_(lists) {
  std::size_t total = 0;
  for (const auto list : lists_) total += list.size();
  wordCount_ = static_cast<std::int16_t>(total);
}

// The pairs' views are taken only once every text has its place, so that no
// later growth can move a text under them.
std::shared_ptr<const WordBank> WordBank::FromCategories(std::vector<Category> categories) {
  assert(!categories.empty() && categories.size() <= kMaxCategories);
  std::shared_ptr<WordBank> bank(new WordBank());
  bank->categories_ = std::move(categories);
  WordNumber next{1};
  for (const Category& category : bank->categories_) {
    std::vector<WordPair>& pairs = bank->ownPairs_.emplace_back();
    for (const auto& [german, english] : category.pairs) pairs.push_back({german, english});
    const auto size = static_cast<WordNumber>(pairs.size());
    const auto letter = static_cast<CategoryLetter>('a' + bank->ownRows_.size());
    bank->ownRows_.push_back({letter, category.englishTitle, category.germanTitle, next,
                              static_cast<WordNumber>(next + size - 1)});
    next = static_cast<WordNumber>(next + size);
  }
  for (const auto& pairs : bank->ownPairs_) bank->ownLists_.emplace_back(pairs);
  bank->table_ = bank->ownRows_;
  bank->lists_ = bank->ownLists_;
  bank->wordCount_ = static_cast<std::int16_t>(next - 1);
  assert(bank->wordCount_ <= kMarkCapacity);
  return bank;
}

const CategoryRow& WordBank::RowOf(CategoryLetter letter) const {
  assert(letter >= 'a' && static_cast<std::size_t>(letter - 'a') < table_.size());
  return table_[static_cast<std::size_t>(letter - 'a')];
}

// The ranges are contiguous, so the first row whose range holds w is its own.
const CategoryRow& WordBank::RowOfWord(WordNumber w) const {
  assert(w >= 1 && w <= wordCount_);
  const auto row = std::find_if(table_.begin(), table_.end(), [w](const CategoryRow& r) {
    return w >= r.firstWord && w <= r.lastWord;
  });
  assert(row != table_.end());
  return *row;
}

std::span<const WordPair> WordBank::ListOf(CategoryLetter letter) const {
  assert(letter >= 'a' && static_cast<std::size_t>(letter - 'a') < lists_.size());
  return lists_[static_cast<std::size_t>(letter - 'a')];
}

const WordBank& BuiltInWordBank() {
  static const WordBank bank(kCategoryTable, kWordLists);
  return bank;
}

std::span<const CategoryRow> CategoryTable() {
  return kCategoryTable;
}

const CategoryRow& CategoryRowOf(CategoryLetter letter) {
  return BuiltInWordBank().RowOf(letter);
}

const CategoryRow& CategoryRowOfWord(WordNumber w) {
  return BuiltInWordBank().RowOfWord(w);
}

std::span<const WordPair> WordListOf(CategoryLetter letter) {
  return BuiltInWordBank().ListOf(letter);
}

// Every word's category letter, every word free, and the header line.
void InitWordBank(const WordBank& bank, WordCategories& wordCategory, std::int16_t& wordCount,
                  HeaderLine& headerLine, UsedMarks& usedMarks) {
  for (const CategoryRow& row : bank.Table()) {
    if (row.Size() == 0) continue;
    for (WordNumber w = row.firstWord; w <= row.lastWord; ++w) wordCategory[w] = row.letter;
  }
  wordCount = bank.WordCount();
  for (WordNumber w{1}; w <= wordCount; ++w) usedMarks[w] = kFree;
  headerLine = kHeaderText;
}

void InitWordBank(WordCategories& wordCategory, std::int16_t& wordCount, HeaderLine& headerLine,
                  UsedMarks& usedMarks) {
  InitWordBank(BuiltInWordBank(), wordCategory, wordCount, headerLine, usedMarks);
}

}  // namespace words
