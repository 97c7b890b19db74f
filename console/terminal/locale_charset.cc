// A locale name is language[_territory][.codeset][@modifier].

#include "console/terminal/locale_charset.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>

namespace console {
namespace {

// ASCII letters only: std::tolower would read the C library's case table,
// and so map 64 KiB more of it at every start, for a handful of letters.
char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Codeset and locale names compare without regard to case.
bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// The spellings glibc and other systems use for the codesets the game knows.
struct CodesetName {
  std::string_view name;
  Charset charset;
};
constexpr auto kCodesets = std::to_array<CodesetName>({
    {"UTF-8", Charset::kUtf8},
    {"utf8", Charset::kUtf8},
    {"ISO-8859-1", Charset::kLatin1},
    {"ISO8859-1", Charset::kLatin1},
    {"iso88591", Charset::kLatin1},
    {"ISO-8859-15", Charset::kLatin1},
    {"ISO8859-15", Charset::kLatin1},
    {"iso885915", Charset::kLatin1},
});

// glibc's locale names without a codeset whose codeset is ISO 8859-1 or -15
// (its list of supported locales), and the aliases of its locale.alias that
// lead to one of those; every other name has a codeset the game shows in
// ASCII.
// clang-format off
constexpr auto kLatin1ByDefault = std::to_array<std::string_view>({
    "aa_DJ", "af_ZA", "an_ES", "ast_ES", "br_FR", "br_FR@euro", "ca_AD", "ca_ES", "ca_ES@euro",
    "ca_FR", "ca_IT", "da_DK", "de_AT", "de_AT@euro", "de_BE", "de_BE@euro", "de_CH", "de_DE",
    "de_DE@euro", "de_IT", "de_LU", "de_LU@euro", "en_AU", "en_BW", "en_CA", "en_DK", "en_GB",
    "en_HK", "en_IE", "en_IE@euro", "en_NZ", "en_PH", "en_SG", "en_US", "en_ZA", "en_ZW", "es_AR",
    "es_BO", "es_CL", "es_CO", "es_CR", "es_DO", "es_EC", "es_ES", "es_ES@euro", "es_GT", "es_HN",
    "es_MX", "es_NI", "es_PA", "es_PE", "es_PR", "es_PY", "es_SV", "es_US", "es_UY", "es_VE",
    "et_EE", "eu_ES", "eu_ES@euro", "eu_FR", "eu_FR@euro", "fi_FI", "fi_FI@euro", "fo_FO", "fr_BE",
    "fr_BE@euro", "fr_CA", "fr_CH", "fr_FR", "fr_FR@euro", "fr_LU", "fr_LU@euro", "ga_IE",
    "ga_IE@euro", "gd_GB", "gl_ES", "gl_ES@euro", "gv_GB", "id_ID", "is_IS", "it_CH", "it_IT",
    "it_IT@euro", "kl_GL", "kw_GB", "mg_MG", "ms_MY", "nb_NO", "nl_BE", "nl_BE@euro", "nl_NL",
    "nl_NL@euro", "nn_NO", "oc_FR", "om_KE", "pt_BR", "pt_PT", "pt_PT@euro", "so_DJ", "so_KE",
    "so_SO", "sq_AL", "st_ZA", "sv_FI", "sv_FI@euro", "sv_SE", "tl_PH", "uz_UZ", "wa_BE",
    "wa_BE@euro", "xh_ZA", "zu_ZA",
    // locale.alias
    "bokmal", "catalan", "danish", "dansk", "deutsch", "dutch", "eesti", "estonian", "finnish",
    "french", "galego", "galician", "german", "icelandic", "italian", "no_NO", "norwegian",
    "nynorsk", "portuguese", "spanish", "swedish",
});
// clang-format on

Charset CharsetOfCodeset(std::string_view codeset) {
  const auto* found =
      std::find_if(kCodesets.begin(), kCodesets.end(),
                   [&](const CodesetName& known) { return SameLetters(codeset, known.name); });
  return found == kCodesets.end() ? Charset::kAscii : found->charset;
}

// The codeset part of the name; nothing when it has none.
std::optional<std::string_view> CodesetIn(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  return name.substr(dot + 1, name.find('@', dot) - dot - 1);
}

// What the C library says the locale's codeset is; nothing where that
// locale is not installed. The program's own locale is put back at once:
// the game upper-cases a..z only, as in "C".
std::optional<std::string> InstalledCodeset(const std::string& name) {
  const std::string before = setlocale(LC_CTYPE, nullptr);
  if (setlocale(LC_CTYPE, name.c_str()) == nullptr) return std::nullopt;
  std::string codeset = nl_langinfo(CODESET);
  setlocale(LC_CTYPE, before.c_str());
  return codeset;
}

Charset DefaultCharsetOf(std::string_view name) {
  const bool latin1 = std::any_of(kLatin1ByDefault.begin(), kLatin1ByDefault.end(),
                                  [&](std::string_view known) { return SameLetters(name, known); });
  return latin1 ? Charset::kLatin1 : Charset::kAscii;
}

}  // namespace

Charset CharsetFromEnvironment(const char* lcAll, const char* lcCtype, const char* lang) {
  std::string_view name;
  for (const char* candidate : {lcAll, lcCtype, lang}) {
    if (candidate != nullptr && *candidate != '\0') {
      name = candidate;
      break;
    }
  }
  if (const auto codeset = CodesetIn(name)) return CharsetOfCodeset(*codeset);
  if (name.empty() || name == "C" || name == "POSIX") return Charset::kAscii;
  if (const auto codeset = InstalledCodeset(std::string(name))) return CharsetOfCodeset(*codeset);
  return DefaultCharsetOf(name);
}

}  // namespace console
