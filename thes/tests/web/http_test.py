"""thes --serve over plain HTTP, end to end on the sample's database: the
JSON at /api/ is byte for byte what thes --json prints, the pages answer
with their statuses, hostile requests get a short 4xx page and leave the
server up, every answer has its security headers, query values are read
as forms send them, every word has an address that answers ("." and ".."
included), a database replaced while the server runs gives whole
answers, and the server stops cleanly.

    http_test.py THES THES2QZ QZ2SQLITE SAMPLE.asc"""

import html
import http.client
import json
import os
import signal
import socket
import subprocess
import sys
import threading
import urllib.parse

from serving import (WORDS_WITHOUT_A_PATH, Checks, Programs, Scratch, Server, get, make_database, sample_bytes,
                     words_without_a_path)

programs = Programs(sys.argv)
c = Checks()


def thes_json(database, args):
    r = subprocess.run([programs.thes, "--db", database, "--json"] + args, capture_output=True, timeout=60)
    return r.returncode, r.stdout


def raw(server, request_bytes):
    """Sends bytes as they are; the status of the answer (0 when none)."""
    with socket.create_connection(("127.0.0.1", server.port), timeout=30) as s:
        s.sendall(request_bytes)
        answer = b""
        try:
            while not answer.endswith(b"</html>\n") and len(answer) < 1 << 20:
                chunk = s.recv(65536)
                if not chunk:
                    break
                answer += chunk
        except (ConnectionResetError, socket.timeout):
            pass
    parts = answer.split(b" ", 2)
    return int(parts[1]) if len(parts) > 1 and parts[1].isdigit() else 0, answer


def check_json_is_the_commands(server, database):
    q = urllib.parse.quote
    cases = [
        ("/api/word/fact", ["fact"]),
        ("/api/word/went", ["went"]),             # a base form
        ("/api/word/matter", ["matter"]),         # phrases
        ("/api/word/" + q("Being"), ["Being"]),
        ("/api/word/beign", ["beign"]),           # a miss: 404
        ("/api/word/" + q("matter of fact"), ["matter of fact"]),
        ("/api/head/4", ["--head", "4"]),
        ("/api/head/99", ["--head", "99"]),       # no such head: 404
        ("/api/related?a=being&b=nonbeing", ["--related", "being", "nonbeing"]),
        ("/api/related?a=being&b=nothingg", ["--related", "being", "nothingg"]),
        # Options separated by commas: a synonym question, as --choose.
        ("/api/related?a=being&b=" + q("motion, existence,nothingg"), ["--choose", "being", "motion", "existence", "nothingg"]),
        ("/api/related?a=beign&b=" + q("motion, existence"), ["--choose", "beign", "motion", "existence"]),
    ]
    for path, args in cases:
        status, headers, body = get(server.url + path)
        code, out = thes_json(database, args)
        c.equal(body, out, "the JSON of " + path)
        c.equal(status, 200 if code == 0 else 404, "the status of " + path)
        c.equal(headers.get("Content-Type"), "application/json; charset=utf-8", "the type of " + path)


def check_pages(server):
    status, headers, body = get(server.url + "/word/fact")
    page = body.decode()
    c.equal(status, 200, "a word's page")
    c.check('<a href="/head/3">#3 Truth-Fact</a>' in page and page.index("#3 Truth-Fact") < page.index("#1 Being"),
            "the word's heads in the order of thes fact")
    c.check("<mark><a href=\"/word/fact\"><strong>fact</strong></a>, <a href=\"/word/matter%20of%20fact\">matter of fact</a></mark>" in page,
            "the word's segment marked, its words links: " + page)
    status, _, body = get(server.url + "/word/beign")
    c.equal(status, 404, "a miss")
    c.check('did you mean: <a href="/word/being">being</a>, <a href="/word/have%20being">have being</a>' in body.decode(),
            "a miss's suggestions as links")
    status, _, body = get(server.url + "/head/1")
    c.equal(status, 200, "a head's page")
    c.check('aria-label="Opposite">\n<h2><a href="/head/2">#2 Nonbeing</a>' in body.decode(), "Being's opposite, Nonbeing")
    c.check('rel="next" href="/head/2"' in body.decode(), "the head after it")
    c.equal(get(server.url + "/head/99")[0], 404, "no such head")
    status, _, body = get(server.url + "/browse")
    c.check(status == 200 and "CLASS I WORDS EXPRESSING ABSTRACT RELATIONS</a> <span class=\"count\">4 heads" in body.decode(),
            "browse: the classes with their counts")
    status, headers, _ = get(server.url + "/search?q=" + urllib.parse.quote("matter of fact"))
    c.equal(status, 200, "a search ends on the word's page")
    status, _, body = get(server.url + "/related?a=fact&b=truth")
    c.check(status == 200 and "<data value=\"2.08\">2.08</data>" in body.decode(), "relatedness")
    status, _, body = get(server.url + "/api/suggest?q=lght")
    c.check(status == 200 and b'"offers":["light"' not in body and b'"word":"lght"' in body, "suggestions: " + body.decode())
    status, _, body = get(server.url + "/api/suggest?q=beign")
    c.equal(body, b'{"word":"beign","key":"beign","offers":["being","have being","be"],'
                  b'"addresses":["/word/being","/word/have%20being","/word/be"]}\n', "the offers of a miss")
    status, _, body = get(server.url + "/api/suggest?q=went")
    c.equal(body, b'{"word":"went","key":"went","offers":["go"],"addresses":["/word/go"]}\n', "the offers of an inflected form")


def check_hostile_requests(server):
    long_path = b"/word/" + b"a" * 20000
    cases = [
        (b"GET " + long_path + b" HTTP/1.1\r\nHost: x\r\n\r\n", range(400, 500), "an address too long"),
        (b"GET /../../etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n", [400], "/../"),
        (b"GET /word/../../etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n", [400], "/word/../.."),
        (b"GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n", [400], "%2e%2e"),
        (b"GET /static/%2E%2E%2Fthes.css HTTP/1.1\r\nHost: x\r\n\r\n", [400], "%2E%2E%2F"),
        (b"GET /word/a%00b HTTP/1.1\r\nHost: x\r\n\r\n", [400], "an encoded NUL"),
        (b"GET /word/\xff\xfe HTTP/1.1\r\nHost: x\r\n\r\n", [400], "bytes that are no UTF-8"),
        (b"GET /word/%ff%fe HTTP/1.1\r\nHost: x\r\n\r\n", [400], "encoded bytes that are no UTF-8"),
        (b"GET /related?a=%ff&b=x HTTP/1.1\r\nHost: x\r\n\r\n", [400], "a query value that is no UTF-8"),
        (b"GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n", [404], "an unknown address"),
        (b"GET /api/nowhere HTTP/1.1\r\nHost: x\r\n\r\n", [404], "an unknown API address"),
        (b"POST /word/fact HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc", [405], "POST"),
        (b"PUT /word/fact HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", [405], "PUT"),
        (b"DELETE /word/fact HTTP/1.1\r\nHost: x\r\n\r\n", [405], "DELETE"),
        (b"OPTIONS * HTTP/1.1\r\nHost: x\r\n\r\n", [405], "OPTIONS"),
        (b"GET /word/fact HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000\r\n\r\nhello", range(200, 500),
         "a GET that says it has a body"),
        (b"GET /word/fact HTTP/1.1\r\nHost: x\r\n" + b"".join(b"X-%d: y\r\n" % i for i in range(100)) + b"\r\n",
         [431], "too many header fields"),
        (b"GET /word/fact HTTP/1.1\r\nHost: x\r\nX-Long: " + b"y" * 20000 + b"\r\n\r\n", range(400, 500),
         "a header field too long"),
        (b"BREW /pot HTTP/1.1\r\nHost: x\r\n\r\n", range(400, 500), "a method that does not exist"),
        (b"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", range(400, 500), "a request line of TLS bytes"),
        (b"GET /word/fact\r\n\r\n", range(400, 500), "a request line without its version"),
    ]
    for request, statuses, what in cases:
        status, answer = raw(server, request)
        c.check(status in statuses, "%s: status %d" % (what, status))
        if status == 405:
            c.check(b"\r\nAllow: GET, HEAD\r\n" in answer, what + ": Allow")
        if status >= 400:
            c.check(answer.endswith(b"</html>\n") and len(answer) < 4096, what + ": a short page: %r" % answer[-200:])
        c.equal(get(server.url + "/word/fact")[0], 200, "the server answers after " + what)


def check_headers(server):
    for path in ["/", "/word/fact", "/word/beign", "/api/word/fact", "/static/thes.css", "/static/thes.js", "/nowhere",
                 "/%2e%2e/x"]:
        _, headers, _ = get(server.url + path)
        csp = headers.get("Content-Security-Policy", "")
        c.check("default-src 'none'" in csp and "script-src 'self'" in csp and "'unsafe-inline'" not in csp,
                path + ": Content-Security-Policy " + csp)
        c.equal(headers.get("X-Content-Type-Options"), "nosniff", path + ": nosniff")
        c.equal(headers.get("Referrer-Policy"), "no-referrer", path + ": Referrer-Policy")
    status, headers, body = get(server.url + "/word/fact", method="HEAD")
    c.check(status == 200 and body == b"" and int(headers.get("Content-Length", "0")) > 0, "HEAD")
    c.equal(get(server.url + "/word/beign", method="HEAD")[0], 404, "HEAD of a miss")


def check_replaced_database(folder):
    """Requests in four threads while qz2sqlite loads new databases over the
    one being served: every answer is whole, from the old file or a new one."""
    old_etext = sample_bytes(programs)
    new_etext = old_etext.replace(b"truth, verity; fact &c. 1; certainty.", b"truth, verity; certainty; fact &c. 1.")
    database = make_database(programs, os.path.join(folder, "served"), old_etext)
    new_folder = os.path.join(folder, "new")
    make_database(programs, new_folder, new_etext)
    answers = {thes_json(database, ["fact"])[1], thes_json(os.path.join(new_folder, "thesaurus.sqlite"), ["fact"])[1]}
    c.equal(len(answers), 2, "the two databases answer fact differently")
    wrong = []
    stop = threading.Event()
    with Server(programs, database) as server:
        def ask():
            while not stop.is_set():
                status, _, body = get(server.url + "/api/word/fact")
                if status != 200 or body not in answers:
                    wrong.append((status, body[:200]))
                status, _, body = get(server.url + "/word/fact")
                if status != 200 or not body.endswith(b"</html>\n"):
                    wrong.append((status, body[:200]))
        threads = [threading.Thread(target=ask) for _ in range(4)]
        for t in threads:
            t.start()
        # Loads into the served folder, each a new file renamed over the old.
        for i in range(6):
            with open(os.path.join(folder, "served", "thes1911.asc"), "wb") as f:
                f.write(new_etext if i % 2 == 0 else old_etext)
            subprocess.run([programs.thes2qz], cwd=os.path.join(folder, "served"), check=True, stdout=subprocess.DEVNULL)
            subprocess.run([programs.qz2sqlite], cwd=os.path.join(folder, "served"), check=True, stdout=subprocess.DEVNULL)
            last = get(server.url + "/api/word/fact")[2]
            c.equal(last, thes_json(database, ["fact"])[1], "the answer after load %d is the new file's" % (i + 1))
        stop.set()
        for t in threads:
            t.join(60)
    c.equal(wrong, [], "answers while the database was replaced")


def check_form_values(server):
    """Query values as HTML forms send them: '+' a blank, a name from its
    value at the first '=' only, %3D a '=' of the value."""
    for query, word in [("q=fast=light", "fast=light"), ("q=fast%3Dlight", "fast=light"), ("q=matter+of+fact", "matter of fact"),
                        ("q=a%2Bb", "a+b"), ("x=1&q=fact&q=being", "fact"), ("q=%", "%"), ("q=100%25", "100%")]:
        status, _, body = get(server.url + "/api/suggest?" + query)
        c.check(status == 200 and json.loads(body)["word"] == word, "%s: %r" % (query, body))
    status, headers, _ = raw_head(server, "/search?q=fast=light")
    c.equal((status, headers.get("Location")), (303, "/word/fast%3Dlight"), "the search for fast=light")


def raw_head(server, path):
    """(status, headers, body) without following a redirect."""
    connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=30)
    connection.request("GET", path)
    r = connection.getresponse()
    answer = (r.status, {k: v for k, v in r.getheaders()}, r.read())
    connection.close()
    return answer


def check_every_word_has_an_address(folder):
    database = words_without_a_path(programs, os.path.join(folder, "dots"))
    addresses = {".": "/word?w=.", "..": "/word?w=..", "/": "/word/%2F", "%": "/word/%25", "../x": "/word?w=..%2Fx"}
    with Server(programs, database) as server:
        for _, word in WORDS_WITHOUT_A_PATH:
            status, headers, _ = raw_head(server, "/search?q=" + urllib.parse.quote(word, safe=""))
            to = headers.get("Location", "")
            c.equal((status, to), (303, addresses[word]), "the search for %r" % word)
            status, _, body = get(server.url + to)
            c.check(status == 200 and ("<h1>%s</h1>" % html.escape(word, quote=False)).encode() in body,
                    "the page of %r at %s: %d" % (word, to, status))
            c.check(('href="%s"' % addresses[word]).encode() in get(server.url + "/head/1")[2],
                    "links to %r" % word)
            status, _, body = get(server.url + "/api" + to)
            c.check(status == 200 and body == thes_json(database, [word])[1], "the JSON of %r at /api%s" % (word, to))


def check_start_and_stop(database):
    with Server(programs, database) as server:
        c.check(server.first_line.startswith("thes: serving " + database + " at http://127.0.0.1:"), server.first_line)
        # A second server on the same port is told it is in use.
        second = subprocess.run([programs.thes, "--db", database, "--serve", str(server.port)],
                                capture_output=True, text=True, timeout=30)
        c.equal(second.returncode, 2, "a port in use")
        c.equal(second.stderr, "thes: cannot listen on http://127.0.0.1:%d/: the port is in use\n" % server.port,
                "the message of a port in use")
        status, out, err = server.stop(signal.SIGINT)
        c.equal((status, out, err), (0, "thes: stopped\n", ""), "Ctrl-C stops it")
    with Server(programs, database, "localhost:0") as server:
        c.check(server.url.startswith("http://127.0.0.1:"), "localhost is 127.0.0.1")
        c.equal(server.stop()[0], 0, "SIGTERM stops it")
    # A file that is no thesaurus is told before anything listens.
    not_thesaurus = database + ".txt"
    with open(not_thesaurus, "w") as f:
        f.write("not a database at all, but long enough to look like one" * 4)
    r = subprocess.run([programs.thes, "--db", not_thesaurus, "--serve", "0"], capture_output=True, text=True, timeout=30)
    c.check(r.returncode == 2 and r.stderr.startswith("thes: cannot read " + not_thesaurus + ": ") and r.stdout == "",
            "a file that is no database: %d %r" % (r.returncode, r.stderr))
    for listen, why in [("example.org:80", "'example.org' is no numeric address"), ("70000", "'70000' is no port"),
                        ("[nonsense]:1", "'nonsense' is no IPv6 address")]:
        r = subprocess.run([programs.thes, "--db", database, "--serve", listen], capture_output=True, text=True, timeout=30)
        c.check(r.returncode == 2 and why in r.stderr, listen + ": " + r.stderr)


with Scratch() as folder:
    database = make_database(programs, os.path.join(folder, "sample"), sample_bytes(programs))
    with Server(programs, database) as server:
        check_json_is_the_commands(server, database)
        check_pages(server)
        check_hostile_requests(server)
        check_headers(server)
        check_form_values(server)
        status, out, err = server.stop()
        c.equal((status, err), (0, ""), "the server stops cleanly after all that")
    check_start_and_stop(database)
    check_every_word_has_an_address(folder)
    check_replaced_database(folder)
c.finish()
