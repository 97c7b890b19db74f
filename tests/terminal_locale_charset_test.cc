// The charset from the locale's name: the codeset the name carries, else
// what the C library knows of the locale, else glibc's default for it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "console/terminal/locale_charset.h"

namespace {

using console::Charset;
using console::CharsetFromEnvironment;

// LOCPATH names a private, empty locale directory, so that the C library
// knows only the locales a test puts there, whatever this machine has
// installed.
class LocaleCharsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "wortfink-locales-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    const char* previous = getenv("LOCPATH");
    if (previous != nullptr) previous_ = previous;
    setenv("LOCPATH", root_.c_str(), 1);
  }
  void TearDown() override {
    if (previous_) {
      setenv("LOCPATH", previous_->c_str(), 1);
    } else {
      unsetenv("LOCPATH");
    }
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path root_;
  std::optional<std::string> previous_;
};

// LC_ALL overrides LC_CTYPE, which overrides LANG; an empty one counts as
// unset. None of these names is installed here.
TEST_F(LocaleCharsetTest, TheNameDecidesWhereTheLocaleIsNotInstalled) {
  struct Case {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    Charset charset;
  };
  const Case cases[] = {
      // The codeset in the name.
      {nullptr, nullptr, "de_DE.UTF-8", Charset::kUtf8},
      {nullptr, nullptr, "C.utf8", Charset::kUtf8},
      {nullptr, nullptr, "en_GB.UTF-8@euro", Charset::kUtf8},
      {nullptr, nullptr, "de_DE.ISO-8859-1", Charset::kLatin1},
      {nullptr, nullptr, "de_DE.iso885915@euro", Charset::kLatin1},
      {nullptr, nullptr, "de_CH.ISO8859-1", Charset::kLatin1},
      {nullptr, nullptr, "pl_PL.ISO-8859-2", Charset::kAscii},
      {nullptr, nullptr, "de_DE.ISO-8859-10", Charset::kAscii},
      {nullptr, nullptr, "de_DE.UTF-8x", Charset::kAscii},
      // No codeset: glibc's default for the name, its aliases included.
      {nullptr, nullptr, "de_DE", Charset::kLatin1},
      {nullptr, nullptr, "de_DE@euro", Charset::kLatin1},
      {nullptr, nullptr, "de_AT", Charset::kLatin1},
      {nullptr, nullptr, "en_US", Charset::kLatin1},
      {nullptr, nullptr, "german", Charset::kLatin1},
      {nullptr, nullptr, "deutsch", Charset::kLatin1},
      {nullptr, nullptr, "pl_PL", Charset::kAscii},
      {nullptr, nullptr, "el_GR@euro", Charset::kAscii},
      {nullptr, nullptr, "ja_JP", Charset::kAscii},
      {nullptr, nullptr, "de", Charset::kAscii},
      {nullptr, nullptr, "de_DE@", Charset::kAscii},
      {nullptr, nullptr, "C", Charset::kAscii},
      {nullptr, nullptr, nullptr, Charset::kAscii},
      // Which variable counts.
      {"POSIX", nullptr, "de_DE.UTF-8", Charset::kAscii},
      {"", "", "de_DE.UTF-8", Charset::kUtf8},
      {nullptr, "C.UTF-8", "C", Charset::kUtf8},
      {nullptr, "de_DE.UTF-16", "C.UTF-8", Charset::kAscii},
      {nullptr, "german", "C.UTF-8", Charset::kLatin1},
      {"C", "de_DE", nullptr, Charset::kAscii},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcCtype ? c.lcCtype : "-") + " " +
                 (c.lang ? c.lang : "-"));
    EXPECT_EQ(CharsetFromEnvironment(c.lcAll, c.lcCtype, c.lang), c.charset);
  }
}

// An installed locale's own codeset wins over glibc's default for its name:
// here "de_DE" is built from the system's C.UTF-8.
TEST_F(LocaleCharsetTest, AnInstalledLocaleWithoutCodesetIsAskedOfTheCLibrary) {
  const std::filesystem::path cUtf8 = "/usr/lib/locale/C.utf8/LC_CTYPE";
  if (!std::filesystem::exists(cUtf8)) GTEST_SKIP() << "no " << cUtf8 << " to build a locale of";
  std::filesystem::create_directory(root_ / "de_DE");
  std::filesystem::copy_file(cUtf8, root_ / "de_DE" / "LC_CTYPE");
  EXPECT_EQ(CharsetFromEnvironment(nullptr, nullptr, "de_DE"), Charset::kUtf8);
  EXPECT_EQ(CharsetFromEnvironment(nullptr, nullptr, "de_AT"), Charset::kLatin1) << "not installed";
}

}  // namespace
