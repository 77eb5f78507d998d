"""Shared by the Python script tests, as tests/cases.sh is by the shell
ones: each case ends with one line that scripts/test.sh counts, "ok: CASE"
or "not ok: CASE" after the "FAIL:" lines that say why."""

import subprocess

failures = 0


def fail(text):
    global failures
    failures += 1
    print(f"FAIL: {text}")


def case(name, check):
    before = failures
    check()
    print(("ok: " if failures == before else "not ok: ") + name)


def run(args):
    return subprocess.run(args, capture_output=True, text=True)
