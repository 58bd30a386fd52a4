"""thes --serve and the file it serves: a FIFO swapped in at the served
path is refused with 503 at once and blocks nothing (a regular file put
back is served again, SIGTERM still stops it); a file copied over the
served one in place, or truncated, is noticed at the next request and
served whole, caches dropped; a request that goes past its budget (a
view made to loop for ever) is answered 503 and the server goes on;
thes-serve named a FIFO is refused at once, and a signal that comes
before it serves stops it, status 0.

    served_file_test.py THES THES2QZ QZ2SQLITE SAMPLE.asc"""

import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import time

from serving import Checks, Programs, Scratch, Server, get, make_database, sample_bytes

programs = Programs(sys.argv)
c = Checks()
SERVE = os.path.join(os.path.dirname(programs.thes), "..", "libexec", "thes", "thes-serve")


def thes_json(database, args):
    return subprocess.run([programs.thes, "--db", database, "--json"] + args, capture_output=True, timeout=60).stdout


def timed(server, path):
    start = time.monotonic()
    status, _, body = get(server.url + path)
    return status, body, time.monotonic() - start


def stops_within(server, seconds):
    start = time.monotonic()
    server.process.send_signal(signal.SIGTERM)
    try:
        server.process.communicate(timeout=seconds)
    except subprocess.TimeoutExpired:
        server.process.kill()
        server.process.communicate()
        return None
    return server.process.returncode, time.monotonic() - start


def check_fifo_swapped_in(folder, database):
    with Server(programs, database) as server:
        c.equal(get(server.url + "/api/word/fact")[0], 200, "served")
        fifo = os.path.join(folder, "fifo")
        os.mkfifo(fifo)
        kept = database + ".kept"
        os.link(database, kept)
        os.rename(fifo, database)
        for path in ["/api/word/being", "/api/word/fact", "/word/truth", "/browse"]:
            status, body, seconds = timed(server, path)
            c.check(status == 503 and seconds < 1, "%s with a FIFO served: %d in %.2f s" % (path, status, seconds))
        c.check(b"a FIFO, not a regular file" in get(server.url + "/word/truth")[2], "the page says why")
        c.equal(get(server.url + "/static/thes.css")[0], 200, "what needs no database is served")
        os.rename(kept, database)
        status, body, _ = timed(server, "/api/word/being")
        c.check(status == 200 and body == thes_json(database, ["being"]), "the file put back is served")
        os.mkfifo(fifo)
        os.rename(fifo, database)
        get(server.url + "/word/nonbeing")
        c.equal((stops_within(server, 2) or [None])[0], 0, "SIGTERM stops it within 2 s with a FIFO served")
    os.unlink(database)


def write_in_place(path, data):
    with open(path, "r+b") as f:
        f.write(data)
        f.truncate()


def check_changed_in_place(folder):
    old_etext = sample_bytes(programs)
    new_etext = old_etext.replace(b"truth, verity; fact &c. 1; certainty.", b"truth, verity, sooth; fact &c. 1; certainty.")
    database = make_database(programs, os.path.join(folder, "served"), old_etext)
    other = make_database(programs, os.path.join(folder, "other"), new_etext)
    with open(database, "rb") as f:
        old_bytes = f.read()
    with open(other, "rb") as f:
        new_bytes = f.read()
    paths = {"/api/word/fact": ["fact"], "/api/word/sooth": ["sooth"]}
    with Server(programs, database) as server:
        old_browse = get(server.url + "/api/browse")[2]
        for path, args in paths.items():
            c.equal(get(server.url + path)[2], thes_json(database, args), path + " before")
        write_in_place(database, new_bytes)  # as cp does it
        for path, args in paths.items():
            c.equal(get(server.url + path)[2], thes_json(other, args), path + " after the file was copied over in place")
        new_browse = get(server.url + "/api/browse")[2]
        c.check(new_browse != old_browse and b'"words":' in new_browse, "the book's tree is the new file's")
        write_in_place(database, b"")
        c.equal(get(server.url + "/api/word/truth")[0], 503, "a truncated file: 503")
        write_in_place(database, old_bytes)
        for path, args in paths.items():
            status, body, _ = timed(server, path)
            c.check(status in (200, 404) and body == thes_json(database, args), path + " after the old bytes came back")
        c.equal(get(server.url + "/api/browse")[2], old_browse, "and the old tree")


def check_over_budget(folder, database):
    crafted = os.path.join(folder, "endless.sqlite")
    shutil.copyfile(database, crafted)
    endless = "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
    with sqlite3.connect(crafted) as db:
        db.executescript("DROP VIEW relatedness; DROP VIEW places; DROP VIEW place_ids; "
                         "CREATE VIEW place_ids(word, seq, head_id, group_id, segment_id) AS " + endless +
                         "SELECT 'x', n, 0, 0, 0 FROM r; CREATE VIEW relatedness AS SELECT 1;")
    with Server(programs, crafted) as server:
        for _ in range(2):
            status, body, seconds = timed(server, "/related?a=fact&b=truth")
            c.check(status == 503 and b"budget" in body and seconds < 5,
                    "a request past its budget: %d in %.2f s" % (status, seconds))
        c.equal(get(server.url + "/api/word/fact")[0], 200, "and the server goes on")


def blocked_by_then(pid, seconds):
    """Waits until the process blocks SIGHUP, SIGINT and SIGTERM."""
    wanted = (1 << (signal.SIGHUP - 1)) | (1 << (signal.SIGINT - 1)) | (1 << (signal.SIGTERM - 1))
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            with open("/proc/%d/status" % pid) as f:
                for line in f:
                    if line.startswith("SigBlk:") and int(line.split()[1], 16) & wanted == wanted:
                        return
        except OSError:
            return
        time.sleep(0.001)


def check_start(folder, database):
    fifo = os.path.join(folder, "start.fifo")
    os.mkfifo(fifo)
    start = time.monotonic()
    try:
        r = subprocess.run([SERVE, "--db", fifo, "--", "127.0.0.1:0"], capture_output=True, text=True, timeout=10)
        c.check(r.returncode == 2 and r.stderr == "thes: cannot read %s: it is a FIFO, not a regular file.\n" % fifo
                and time.monotonic() - start < 2, "thes-serve on a FIFO: %d %r" % (r.returncode, r.stderr))
    except subprocess.TimeoutExpired:
        c.check(False, "thes-serve on a FIFO: still running 10 s later")
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        p = subprocess.Popen([SERVE, "--db", database, "--", "127.0.0.1:0"], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
        # Once its first instructions have taken the signals (before them
        # the system's default ends it), while it opens the database or
        # just after.
        blocked_by_then(p.pid, 5)
        p.send_signal(sig)
        try:
            p.communicate(timeout=2)
            c.equal(p.returncode, 0, "%s as it starts" % signal.Signals(sig).name)
        except subprocess.TimeoutExpired:
            p.kill()
            p.communicate()
            c.check(False, "%s as it starts: still running 2 s later" % signal.Signals(sig).name)


with Scratch() as folder:
    database = make_database(programs, os.path.join(folder, "sample"), sample_bytes(programs))
    check_start(folder, database)
    check_changed_in_place(folder)
    check_over_budget(folder, database)
    check_fifo_swapped_in(folder, database)
c.finish()
