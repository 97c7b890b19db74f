// The last screen of the program: the larger edition, where to order it and a
// farewell. It has no header line and waits for no key.
#include "game/closing_notice.h"

#include <iterator>
#include <string_view>

namespace game {
namespace {

constexpr int kNoticeColour = 10;  // light green

// Written one line after another from row 1, so entry k lands on row k. The
// address is made up: there is nowhere to send an order.
constexpr std::string_view kNoticeLines[] = {
    "",
    "",
    "     We hope you enjoyed Beginning German Shareware Wortfink!  Ask us",
    "     for the complete edition, German Wortfink, which comes packed",
    "     with 21 categories!  Additional categories include On The Menu,",
    "     Numbers, Verbs, People, At Schools, and In The Country.  Available",
    "     Available on 3.5 or 5.25 inch diskettes (please specify).",
    "     ",
    "     To order your copy, please write to:",
    "     ",
    "                German Wortfink",
    "                Sable-Tailed Software",
    "                123 Nowhere Lane, Suite 000",
    "                Imaginary Falls, ZZ 00000",
    "     ",
    "     ",
    "     P.S. Please give copies of this game to your friends and",
    "          colleagues.  We really appreciate it!  Thank you very",
    "          much for playing.  Auf Wiedersehen!",
};
static_assert(std::size(kNoticeLines) == 19);

constexpr int kCursorRowAfterNotice = 22;

}  // namespace

// The notice in light green from row 1, the cursor left on row 22 for the shell.
void ShowClosingNotice(console::Console& console) {
  console.ClearScreen();
  console.SetTextColour(kNoticeColour);
  for (std::string_view line : kNoticeLines) {
    console.WriteText(line);
    console.NewLine();
  }
  console.MoveCursor(1, kCursorRowAfterNotice);
}

}  // namespace game
