"""thes --serve against hostile clients, each attack on loopback and
bounded in time, the server checked to answer a normal client beside it:
a flood of ranges, a flood of header lines, 500 clients sending a head a
byte at a time, 2,000 idle connections, pipelined requests, and SIGTERM,
SIGINT and SIGHUP while clients trickle (the limits: docs/browser.md).

    hostile_clients_test.py THES THES2QZ QZ2SQLITE SAMPLE.asc"""

import json
import os
import select
import signal
import subprocess
import sys
import threading
import time

from clients import allow_descriptors, closed, connect, descriptors, read_answer, resident_kb
from serving import Checks, Programs, Scratch, Server, get, make_database, sample_bytes

programs = Programs(sys.argv)
c = Checks()


def timed_get(server, path, source="127.0.0.1"):
    """(status, seconds) of a GET on a connection of its own."""
    start = time.monotonic()
    with connect(server.port, source) as s:
        s.sendall(b"GET " + path.encode() + b" HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
        status = read_answer(s, 5)[0]
    return status, time.monotonic() - start


def check_ranges(server, database):
    """Range is ignored: 200 and the whole body, however many ranges are
    asked for, and without the server's memory growing."""
    _, _, whole = get(server.url + "/head/1")
    many = "bytes=" + ",".join(["0-"] * 2700)
    before = resident_kb(server.process.pid)
    answers = []

    def ask():
        status, headers, body = get(server.url + "/head/1", headers={"Range": many})
        answers.append((status, headers.get("Content-Type"), body == whole))
    threads = [threading.Thread(target=ask) for _ in range(64)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(60)
    c.equal(set(answers), {(200, "text/html; charset=utf-8", True)}, "64 requests of 2,700 ranges each: the whole page")
    grown = resident_kb(server.process.pid) - before
    c.check(grown < 20000, "the server's memory after the ranges: %d kB more" % grown)
    status, headers, body = get(server.url + "/word/fact", headers={"Range": "bytes=0-99"})
    c.check(status == 200 and int(headers["Content-Length"]) == len(body) > 100, "one range: 200 and the whole page")
    status, _, body = get(server.url + "/api/word/fact", headers={"Range": "bytes=0-20"})
    command = subprocess.run([programs.thes, "--db", database, "--json", "fact"], capture_output=True, timeout=60).stdout
    c.check(status == 200 and body == command and json.loads(body), "one range of the JSON: the whole document")


def check_header_flood(server):
    """Eight connections that send header lines without end: each gets 431
    once its head passes 16 KiB, and the server keeps none of the rest."""
    before = resident_kb(server.process.pid)
    results = []

    def flood():
        line = b"X-Flood: " + b"y" * 50 + b"\r\n"
        chunk = line * 1000
        sent, status = 0, 0
        deadline = time.monotonic() + 10
        with connect(server.port) as s:
            s.setblocking(False)
            s.send(b"GET /word/fact HTTP/1.1\r\nHost: x\r\n")
            data = b""
            while sent < 30 << 20 and time.monotonic() < deadline and not status:
                readable, writable, _ = select.select([s], [s], [], 0.5)
                try:
                    if readable:
                        more = s.recv(65536)
                        data += more
                        if data.startswith(b"HTTP/1.1 ") and len(data) > 12:
                            status = int(data[9:12])
                        if not more:
                            break
                    elif writable:
                        sent += s.send(chunk)
                except BlockingIOError:
                    pass
                except OSError:
                    break
        results.append((status, sent))
    threads = [threading.Thread(target=flood) for _ in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(30)
    c.equal([r[0] for r in results], [431] * 8, "a flood of header lines: 431 (bytes sent %r)" % [r[1] for r in results])
    grown = resident_kb(server.process.pid) - before
    c.check(grown < 20000, "the server's memory after the floods: %d kB more" % grown)


def check_slow_clients(server):
    """500 clients that send a request line, then a byte every half second:
    a normal client beside them is answered within a second, and each of
    them is closed 10 s after it began, however it trickles."""
    slow = []
    for i in range(500):
        s = connect(server.port, "127.0.0.%d" % (2 + i % 2))
        s.sendall(b"GET /word/fact HTTP/1.1\r\nHost: x\r\n")
        slow.append((s, time.monotonic()))
    ended = {}
    normal = []
    words = ["being", "nonbeing", "existence", "reality", "fact", "truth", "presence", "matter", "essence", "nothing",
             "thing", "actuality", "substance"]
    deadline = time.monotonic() + 13
    next_normal = time.monotonic()
    while time.monotonic() < deadline and len(ended) < len(slow):
        for k, (s, began) in enumerate(slow):
            if k in ended:
                continue
            try:
                s.send(b"X")
            except OSError:
                ended[k] = time.monotonic() - began
                continue
            if closed(s):
                ended[k] = time.monotonic() - began
        if time.monotonic() >= next_normal and len(normal) < len(words):
            normal.append(timed_get(server, "/word/" + words[len(normal)]))
            next_normal = time.monotonic() + 1
        time.sleep(0.5)
    for s, _ in slow:
        s.close()
    c.check(normal and all(status in (200, 404) and seconds < 1 for status, seconds in normal),
            "a normal client beside 500 slow ones: %r" % normal)
    c.equal(len(ended), 500, "the slow clients closed within 13 s")
    if ended:
        c.check(9 <= min(ended.values()) and max(ended.values()) <= 12.5,
                "closed 10 s after they began: from %.1f s to %.1f s" % (min(ended.values()), max(ended.values())))


def check_idle_connections(server):
    """2,000 idle connections from ten addresses, then 400 from one: the
    server holds at most 1,024 waiting connections and 256 from one
    address, the oldest giving way, and a normal client gets in."""
    if not allow_descriptors(3000):
        print("the idle connections are not tried: this process may not open 3,000 files")
        return
    idle = [connect(server.port, "127.0.1.%d" % (1 + i % 10)) for i in range(2000)]
    time.sleep(0.5)
    status, seconds = timed_get(server, "/word/fact")
    c.check(status == 200 and seconds < 1, "a client after 2,000 idle connections: %d in %.2f s" % (status, seconds))
    held = descriptors(server.process.pid)
    c.check(held < 1100, "the server holds %d descriptors" % held)
    c.check(closed(idle[0]) and not closed(idle[-1]), "the oldest idle connection was closed, the newest not")
    mine = [connect(server.port, "127.0.2.1") for _ in range(400)]
    time.sleep(0.5)
    still = [s for s in mine if not closed(s)]
    c.equal(len(still), 256, "connections kept from one address")
    c.check(closed(mine[0]) and not closed(mine[-1]), "from one address, the oldest gave way")
    status, seconds = timed_get(server, "/word/fact", "127.0.2.1")
    c.check(status == 200 and seconds < 1, "a client from that address: %d in %.2f s" % (status, seconds))
    for s in idle + mine:
        s.close()


def check_pipelining(server):
    """Three requests in one packet: three answers, in order, at once."""
    paths = ["/word/fact", "/api/word/being", "/head/1"]
    wanted = [get(server.url + p)[2] for p in paths]
    with connect(server.port) as s:
        start = time.monotonic()
        s.sendall(b"".join(b"GET " + p.encode() + b" HTTP/1.1\r\nHost: x\r\n\r\n" for p in paths))
        got, rest = [], b""
        for _ in paths:
            status, _, body, rest = read_answer(s, 3, rest)
            got.append((status, body))
        seconds = time.monotonic() - start
    c.equal(got, [(200, w) for w in wanted], "three pipelined requests answered in order")
    c.check(seconds < 1, "pipelined answers in %.2f s" % seconds)


def check_signals(database):
    """Each of SIGTERM, SIGINT and SIGHUP stops the server within 2 s,
    status 0, while clients trickle, idle and flood."""
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        server = Server(programs, database)
        clients = [connect(server.port) for _ in range(64)]
        for s in clients[:32]:
            s.sendall(b"GET /word/fact HTTP/1.1\r\nHost: x\r\nX-Slow: ")
        time.sleep(0.3)
        start = time.monotonic()
        server.process.send_signal(sig)
        try:
            out, err = server.process.communicate(timeout=2)
            status = server.process.returncode
        except subprocess.TimeoutExpired:
            server.process.kill()
            out, err = server.process.communicate()
            status = None
        c.equal((status, out, err), (0, "thes: stopped\n", ""),
                "%s while clients trickle, after %.2f s" % (signal.Signals(sig).name, time.monotonic() - start))
        for s in clients:
            s.close()


with Scratch() as folder:
    database = make_database(programs, os.path.join(folder, "sample"), sample_bytes(programs))
    with Server(programs, database) as server:
        check_ranges(server, database)
        check_header_flood(server)
        check_pipelining(server)
        check_slow_clients(server)
        check_idle_connections(server)
        status, seconds = timed_get(server, "/word/fact")
        c.check(status == 200, "the server answers after all that")
        c.equal(server.stop()[0], 0, "and stops")
    check_signals(database)
c.finish()
