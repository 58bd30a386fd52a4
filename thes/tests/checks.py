"""What the Python tests of thes's exports share: checks that go on after
a failure, each failure said on standard error and counted, and the exit
status a test ends with (SKIP, 77, where a tool it needs is missing)."""

import sys

SKIP = 77
failed = 0


def check(condition, what):
    global failed
    if not condition:
        failed += 1
        print("FAILED: " + what, file=sys.stderr)


def equal(got, wanted, what):
    check(got == wanted, "%s:\n  got    %r\n  wanted %r" % (what, got, wanted))


def finish():
    """Says how it went and exits: 1 when a check failed, else 0."""
    print("failed checks: %d" % failed if failed else "passed")
    sys.exit(1 if failed else 0)
