"""What the tests of thes --serve share: databases made in a scratch
folder from a small e-text, and the server started on a free loopback
port (port 0: it prints the one it got), in bounded waits, and stopped
at the end with SIGTERM, as Ctrl-C would."""

import os
import select
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

SKIP = 77  # CTest's SKIP_RETURN_CODE for these tests


class Programs:
    """The paths the test was given: thes, thes2qz, qz2sqlite, the sample e-text."""

    def __init__(self, argv):
        self.thes, self.thes2qz, self.qz2sqlite, self.sample = [os.path.abspath(a) for a in argv[1:5]]
        self.rest = argv[5:]


def make_database(programs, folder, etext_bytes):
    """Converts and loads an e-text in `folder`; returns the database's path."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "thes1911.asc"), "wb") as f:
        f.write(etext_bytes)
    subprocess.run([programs.thes2qz], cwd=folder, check=True, stdout=subprocess.DEVNULL, timeout=120)
    subprocess.run([programs.qz2sqlite], cwd=folder, check=True, stdout=subprocess.DEVNULL, timeout=120)
    return os.path.join(folder, "thesaurus.sqlite")


# Words of the sample renamed to words that no path segment can carry
# (browsers drop the segments "." and ".."), or that a path must escape.
WORDS_WITHOUT_A_PATH = [("being", "."), ("existence", ".."), ("presence", "/"), ("reality", "%"), ("fact", "../x")]


def words_without_a_path(programs, folder):
    """A load of the sample whose words include ".", "..", "/", "%" and "../x"."""
    database = make_database(programs, folder, sample_bytes(programs))
    db = sqlite3.connect(database)
    for old, new in WORDS_WITHOUT_A_PATH:
        db.execute("UPDATE objects SET name = ?, key = ? WHERE key = ?", (new, new, old))
    db.commit()
    db.close()
    return database


def sample_bytes(programs):
    with open(programs.sample, "rb") as f:
        return f.read()


class Server:
    """thes --serve on 127.0.0.1, a free port; a context manager."""

    def __init__(self, programs, database, listen="127.0.0.1:0", cwd=None):
        self.process = subprocess.Popen(
            [programs.thes, "--db", database, "--serve", listen],
            cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self._first_line(30)
        marker = " at "
        if marker not in line:
            self.process.kill()
            raise RuntimeError("thes --serve did not start: %r %r" % (line, self.process.stderr.read()))
        self.url = line.split(marker, 1)[1].split(" ", 1)[0].rstrip("/")
        self.port = int(self.url.rsplit(":", 1)[1])
        self.first_line = line

    def _first_line(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.process.stdout], [], [], 0.2)
            if ready:
                return self.process.stdout.readline()
            if self.process.poll() is not None:
                return ""
        return ""

    def stop(self, sig=signal.SIGTERM):
        """Stops the server; its exit status and the rest of its output."""
        if self.process.poll() is None:
            self.process.send_signal(sig)
        try:
            out, err = self.process.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            out, err = self.process.communicate()
            raise RuntimeError("thes --serve did not stop within 30 s")
        return self.process.returncode, out, err

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.stop()


def get(url, method="GET", headers=None):
    """(status, headers, body) of a request; 4xx and 5xx included."""
    request = urllib.request.Request(url, method=method, headers=headers or {})
    try:
        with urllib.request.urlopen(request, timeout=30) as r:
            return r.status, r.headers, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.headers, e.read()


class Scratch:
    def __enter__(self):
        self.path = tempfile.mkdtemp(prefix="thes-serve-test-")
        return self.path

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)


class Checks:
    """Counts failed checks, says each, and exits with the right status."""

    def __init__(self):
        self.failed = 0
        self.passed = 0

    def check(self, condition, what):
        if condition:
            self.passed += 1
        else:
            self.failed += 1
            print("FAILED: " + what, file=sys.stderr)

    def equal(self, got, wanted, what):
        self.check(got == wanted, "%s: got %r, wanted %r" % (what, got, wanted))

    def finish(self):
        print("%d passed, %d failed" % (self.passed, self.failed))
        sys.exit(1 if self.failed else 0)
