"""A browser scenario where Chromium cannot start (as where the kernel gives
a user no sandbox): it says why in one line, exits with ctest's skip code,
and leaves nothing in the temporary folder.

Usage: cannot_start_check.py SCENARIO   (the environment as for scenarios.py)
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# What Chromium prints where no sandbox can be had, and its exit.
FATAL = ("[1225/071500.123456:FATAL:zygote_host_impl_linux.cc(128)] No usable sandbox! "
         "Update your kernel or see the notes on developing with the SUID sandbox.")
SKIPPED = 77


def main():
    with tempfile.TemporaryDirectory(prefix="wortfink-cannot-start-") as scratch:
        chromium = os.path.join(scratch, "chromium")
        with open(chromium, "w") as script:
            script.write("#!/bin/sh\necho '%s' >&2\nexit 1\n" % FATAL)
        os.chmod(chromium, 0o755)
        tmp = os.path.join(scratch, "tmp")
        os.mkdir(tmp)
        env = dict(os.environ, WORTFINK_CHROMIUM=chromium, TMPDIR=tmp)
        run = subprocess.run([sys.executable, "-B", os.path.join(HERE, "scenarios.py"),
                              sys.argv[1]], env=env, capture_output=True, text=True, timeout=120)
        expected = ("%s: skipped, Chromium cannot start here: No usable sandbox! Update your "
                    "kernel" % sys.argv[1])
        assert run.returncode == SKIPPED, run
        assert run.stdout.startswith(expected) and run.stdout.count("\n") == 1, run
        assert not run.stderr, run
        left = os.listdir(tmp)
        assert not left, "left in the temporary folder: %s" % left
    print("Chromium that cannot start: the scenario is skipped with one line")


if __name__ == "__main__":
    main()
