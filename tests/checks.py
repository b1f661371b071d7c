"""The small harness of the test scripts that check the installed or running program as a user
would: a failed check raises CheckFailed, and run_checks runs the scripts' checks one after the
other, printing one line per check and closing with "N passed, N failed"."""

import subprocess
import sys


class CheckFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def run(command, timeout=10, **kwargs):
    return subprocess.run(command, capture_output=True, timeout=timeout, check=False, **kwargs)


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
