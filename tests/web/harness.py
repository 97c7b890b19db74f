"""What each browser-group harness script shares: its scenarios by name, and
the command line ctest runs it with (`script NAME`, or `--list` to name
them all)."""
import sys

SCENARIOS = {}


def scenario(function):
    SCENARIOS[function.__name__] = function
    return function


def main():
    name = sys.argv[1]
    if name == "--list":
        print("\n".join(SCENARIOS))
        return
    SCENARIOS[name]()
    print("%s: passed" % name)
