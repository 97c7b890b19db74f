/* The physical limit for the start-up figures: a C program that enters raw
 * mode, draws a screen like the game's opening screen with one write(), waits
 * for one key and restores the terminal. It does nothing the game could skip. */
#include <termios.h>
#include <unistd.h>

#define ESC "\033"
/* Row 2 of the opening screen, as the game words it. */
#define MAKER_NOTICE "Sable-Tailed Software proudly presents"

static const char kScreen[] =
    ESC "[0;91;40m" ESC "[H" ESC
        "[2J"
        "          SABLE-TAILED SOFTWARE`S BEGINNING GERMAN SHAREWARE WORTFINK" ESC "[2;26H" ESC
        "[92m" MAKER_NOTICE ESC
        "[10;1H           Hallo!  Fasten your seat belts, it`s time for Sable-Tailed" ESC
        "[11;1H           Software`s Beginning German Shareware Wortfink!  This multiple" ESC
        "[12;1H           choice game has 312 words in 10 categories, including Animals," ESC
        "[13;1H           At The Beach, Colors, and At Home." ESC
        "[20;27HPress any key to continue." ESC "[20;54H";

int main(void) {
  struct termios saved;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return 1;
  struct termios raw = saved;
  cfmakeraw(&raw);
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) return 1;

  int status = 0;
  if (write(STDOUT_FILENO, kScreen, sizeof kScreen - 1) != (ssize_t)(sizeof kScreen - 1))
    status = 1;
  char key;
  if (read(STDIN_FILENO, &key, 1) != 1) status = 1;

  static const char kRestore[] = ESC "[0m\r\n";
  if (write(STDOUT_FILENO, kRestore, sizeof kRestore - 1) < 0) status = 1;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  return status;
}
