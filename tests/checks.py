"""The small harness of the test scripts that check the installed or running program as a user
would: a failed check raises CheckFailed, and run_checks runs the scripts' checks one after the
other, printing one line per check and closing with "N passed, N failed". A script's main runs
under run_script, so that whatever the script starts ends with it."""

import ctypes
import os
import signal
import subprocess
import sys
import time

PR_SET_CHILD_SUBREAPER = 36
QUIT_SIGNALS = (signal.SIGTERM, signal.SIGHUP, signal.SIGINT)
# How long a process is given to end on SIGTERM before it is killed.
PATIENCE = 5


class CheckFailed(Exception):
    pass


class Interrupted(KeyboardInterrupt):
    """A quit signal, or the script's time running out: raised wherever the script is, so that
    every `with` and `finally` on the way out ends what it started."""


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def run(command, timeout=10, **kwargs):
    return subprocess.run(command, capture_output=True, timeout=timeout, check=False, **kwargs)


def end(process):
    """Ends a started process, with SIGTERM and, if it is still there after PATIENCE seconds,
    SIGKILL; waits for it."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def run_checks(tests, *arguments):
    """Calls each test_NAME(*arguments), which returns what it saw; exits 1 if any failed."""
    failed = 0
    for test in tests:
        name = test.__name__[len("test_"):]
        try:
            detail = test(*arguments)
        except (CheckFailed, subprocess.TimeoutExpired) as failure:
            failed += 1
            print(f"FAIL {name}: {failure}", flush=True)
            continue
        print(f"PASS {name}: {detail}", flush=True)
    print(f"{len(tests) - failed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


def run_script(main):
    """Runs a test script's main so that it leaves no process behind, whether its checks pass,
    fail or are interrupted. A quit signal (Ctrl-C, SIGTERM, SIGHUP) raises Interrupted, and so
    does the end of the time in VELMORA_TIME_LIMIT (seconds: CTest gives the scripts a little
    less than its own time-out, since it ends a test that overruns with SIGKILL, which leaves
    nothing a chance to clean up). The script adopts what its children leave running when they
    end (a server that went into the background), and at its end, ends whatever of its own
    still runs and says so: a check that left it is at fault (exit code 1)."""
    ctypes.CDLL(None).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    for number in QUIT_SIGNALS:
        signal.signal(number, _interrupted)
    limit = os.environ.get("VELMORA_TIME_LIMIT")
    if limit:
        signal.signal(signal.SIGALRM, _out_of_time)
        signal.alarm(int(limit))
    code = 0
    try:
        main()
    except SystemExit as exit_:
        code = exit_.code
    finally:
        signal.alarm(0)
        _hold_quit_signals()
        left = _end_descendants()
        if left:
            print(f"left running by the checks, and now ended: {'; '.join(left)}", flush=True)
    sys.exit(1 if left else code)


def _hold_quit_signals():
    """Further quit signals are ignored: the way out ends what was started."""
    for number in QUIT_SIGNALS:
        signal.signal(number, signal.SIG_IGN)


def _interrupted(number, _frame):
    _hold_quit_signals()
    raise Interrupted(f"interrupted by {signal.Signals(number).name}")


def _out_of_time(_number, _frame):
    raise Interrupted(f"still running after {os.environ['VELMORA_TIME_LIMIT']} s")


def _children(pid):
    children = []
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/children") as listed:
                children += [int(child) for child in listed.read().split()]
    except OSError:  # gone meanwhile
        pass
    return children


def _descendants(pid):
    found = []
    for child in _children(pid):
        found += [child, *_descendants(child)]
    return found


def _described(pid):
    """The command line of a running process, or None for one that has ended (a zombie)."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as command:
            words = command.read().split(b"\0")
    except OSError:
        return None
    return f"{pid} {b' '.join(words).decode(errors='replace').strip()}" if words[0] else None


def _end_descendants():
    """Ends every process below this one (SIGTERM, then SIGKILL) and reaps its children; the
    descriptions of those that still ran."""
    left = [d for d in map(_described, _descendants(os.getpid())) if d]
    for number in (signal.SIGTERM, signal.SIGKILL):
        for pid in _descendants(os.getpid()):
            try:
                os.kill(pid, number)
            except (ProcessLookupError, PermissionError):  # gone, or set-user-ID root
                pass
        deadline = time.monotonic() + PATIENCE
        while _reap() and time.monotonic() < deadline:
            time.sleep(0.02)
    return left


def _reap():
    """Reaps the children that have ended; whether any still runs."""
    try:
        while os.waitpid(-1, os.WNOHANG)[0]:
            pass
    except ChildProcessError:
        return False
    return True
