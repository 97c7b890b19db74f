"""What each browser-group harness script shares: its scenarios by name, and
the command line ctest runs it with (`script NAME`, or `--list` to name
them all). Where Chromium cannot start at all, a scenario says why in one
line and exits with the code ctest takes for a skip."""
import sys

from browser import CannotStart

SCENARIOS = {}
# ctest's SKIP_RETURN_CODE for these entries.
SKIPPED = 77


def scenario(function):
    SCENARIOS[function.__name__] = function
    return function


def main(scenarios=SCENARIOS):
    """Runs the scenario named on the command line, or lists them all; a
    script that imports another's scenarios passes its own table."""
    name = sys.argv[1]
    if name == "--list":
        print("\n".join(scenarios))
        return
    try:
        scenarios[name]()
    except CannotStart as error:
        print("%s: skipped, Chromium cannot start here: %s" % (name, error.reason))
        sys.exit(SKIPPED)
    print("%s: passed" % name)
