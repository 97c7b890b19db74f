"""Runs inside a tmux pane around the program under test, and writes nothing
to the terminal. It waits until the harness opens GO_FIFO (so that output
capture is in place first), records `stty -g` before and after, and writes a
JSON result: exit status, CPU time, when the program ended, both stty lines.
The environment the program is started with goes to RESULT.env, so that the
harness can check it.

Usage: run_in_pane.py RESULT GO_FIFO PROGRAM [ARG...]
The program gets the signal dispositions this wrapper was started with (so a
shell's `trap "" HUP` reaches it); the wrapper itself then ignores SIGHUP so
that it outlives a closed terminal and can report.
"""
import json
import os
import signal
import subprocess
import sys
import time


def stty():
    try:
        done = subprocess.run(["stty", "-g"], stdin=0, capture_output=True, text=True, timeout=5)
    except (OSError, subprocess.SubprocessError):
        return None
    return done.stdout.strip() if done.returncode == 0 else None


def main():
    result_path, go_fifo, program = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(go_fifo) as go:
        stdin_mode = go.read().strip()
    before = stty()
    pid = os.fork()
    if pid == 0:
        if stdin_mode == "eof":
            null = os.open(os.devnull, os.O_RDONLY)
            os.dup2(null, 0)
            os.close(null)
        try:
            env = dict(os.environ)
            with open(result_path + ".env", "w") as out:
                json.dump(env, out)
            os.execve(program[0], program, env)
        finally:
            os._exit(127)
    signal.signal(signal.SIGHUP, signal.SIG_IGN)
    with open(result_path + ".pid", "w") as out:
        out.write(str(pid))
    _, status, usage = os.wait4(pid, 0)
    ended_ns = time.monotonic_ns()
    result = {
        "exit_code": os.WEXITSTATUS(status) if os.WIFEXITED(status) else None,
        "signal": os.WTERMSIG(status) if os.WIFSIGNALED(status) else None,
        "cpu_s": usage.ru_utime + usage.ru_stime,
        "max_rss_kib": usage.ru_maxrss,
        "ended_ns": ended_ns,
        "stty_before": before,
        "stty_after": stty(),
        "session": os.getsid(0),
    }
    with open(result_path + ".tmp", "w") as out:
        json.dump(result, out)
    os.rename(result_path + ".tmp", result_path)


if __name__ == "__main__":
    main()
