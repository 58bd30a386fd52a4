"""The exports of a database made to hold hostile text, read back by the
programs people use: every name, description, cross reference and head
number of a small e-text's database ends in a title change and a screen
clear (ESC, BEL), a CSI as the C1 control U+009B, a byte that is no
UTF-8, a right-to-left override and DEL. Every file is then valid UTF-8
with no control character but the format's own line ends and tabs;
rdflib reads the Turtle and gets each label back with U+FFFD for the
byte; dict, through dictd on a free loopback port, prints the definition
that `thes` prints, every such character shown as an escape. (libmythes
reads the MyThes export of such a database in mythes_export_test.cpp.)

    hostile_export_test.py THES THES2QZ QZ2SQLITE

A tool that is missing skips (status 77)."""

import os
import sqlite3
import subprocess
import sys
import tempfile
import zipfile

from checks import SKIP, check, equal, finish
from dict_export_test import NAME, Dictd, definition, load_fixture, need_tools, readable, thes_prints

HOSTILE_SQL = ("char(27) || ']0;pwned' || char(7) || char(27) || '[2J' || char(155) || CAST(X'FF' AS TEXT) || "
               "char(8238) || char(127)")
# The same once read from a file of the export: the byte that is no UTF-8 as U+FFFD.
HOSTILE = "\x1b]0;pwned\x07\x1b[2J\x9b\ufffd\u202e\x7f"


def craft(database):
    with sqlite3.connect(database) as db:
        db.executescript("UPDATE objects SET name = name || %s; "
                         "UPDATE statements SET arg2_text = arg2_text || %s WHERE link IN ('Ref', 'Desc', 'Rel'); "
                         "UPDATE statements SET arg3_text = arg3_text || %s WHERE link = 'Rel';"
                         % (HOSTILE_SQL, HOSTILE_SQL, HOSTILE_SQL))


def only_text(path, data):
    """Valid UTF-8, and no control character but newline and tab."""
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        check(False, "%s is not UTF-8: %s" % (path, e))
        return
    bad = sorted({"U+%04X" % ord(c) for c in text
                  if (ord(c) < 0x20 and c not in "\n\t") or 0x7F <= ord(c) <= 0x9F})
    equal(bad, [], "the control characters in " + path)


def main():
    need_tools()
    try:
        import rdflib
    except ImportError:
        print("skipped: rdflib is missing (Debian: python3-rdflib)")
        sys.exit(SKIP)
    os.umask(0o022)  # dictd, no longer root, reads what the export wrote
    thes, thes2qz, qz2sqlite = (os.path.abspath(p) for p in sys.argv[1:4])
    with tempfile.TemporaryDirectory() as scratch:
        database = load_fixture(scratch, thes2qz, qz2sqlite)
        craft(database)
        out = os.path.join(scratch, "out")
        for format in ("mythes", "dict", "skos"):
            r = subprocess.run([thes, "--db", database, "--export", format, "-o", out], capture_output=True,
                               timeout=120)
            equal(r.returncode, 0, "the status of the %s export (%s)" % (format, r.stderr))
        readable(out)
        for name in sorted(os.listdir(out)):
            path = os.path.join(out, name)
            if name.endswith(".oxt"):
                # The extension: every member as text, unzipped by Python's zipfile.
                with zipfile.ZipFile(path) as oxt:
                    for member in oxt.namelist():
                        only_text(name + ":" + member, oxt.read(member))
                continue
            with open(path, "rb") as f:
                data = f.read()
            if name.endswith(".dz"):
                data = subprocess.run(["dictzip", "-d", "-c", path], capture_output=True, check=True).stdout
            only_text(name, data)

        # rdflib reads the Turtle: the word "light" of its first group, with
        # every hostile character it was given (the byte as U+FFFD).
        graph = rdflib.Graph()
        graph.parse(os.path.join(out, "thes1911.ttl"), format="turtle")
        forms = {str(o) for o in graph.objects(None, rdflib.URIRef("http://www.w3.org/2008/05/skos-xl#literalForm"))}
        check("light" + HOSTILE in forms, "rdflib reads the label light%r: %r" % (HOSTILE, sorted(forms)[:5]))
        check(subprocess.run(["rapper", "-i", "turtle", "-c", os.path.join(out, "thes1911.ttl")],
                             capture_output=True, timeout=120).returncode == 0, "rapper reads the Turtle")

        # dict prints what thes prints, every such character an escape; the
        # export takes each word's key from its name, so the headword is
        # "light" and what the key keeps of the rest.
        with open(os.path.join(out, NAME + ".index"), encoding="utf-8") as f:
            headwords = [line.split("\t")[0] for line in f if line.startswith("light]")]
        equal(len(headwords), 1, "the headwords of light: %r" % headwords)
        server = Dictd(out)
        try:
            light = thes_prints(thes, database, "light")
            check("\n  N. [\\x7F] *light\\x1B]0;pwned\\x07\\x1B[2J\\u{9B}\\xFF\\u{202E}\\x7F,\n" in light,
                  "thes light: " + light)
            # The same heads (ranked otherwise: the headword is no head's name).
            said = definition(server, headwords[0]) or ""
            equal(sorted(said.rstrip("\n").split("\n\n")[1:]), sorted(light.rstrip("\n").split("\n\n")[1:]),
                  "the heads dict prints")
        finally:
            server.stop()
    finish()


if __name__ == "__main__":
    main()
