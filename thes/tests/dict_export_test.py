"""thes --export dict, read by Debian's own DICT tools: dictzip accepts the
.dict.dz, dictfmt makes the very same .index and .dict from the same
definitions, and dictd (on a free loopback port, stopped at the end) serves
them to dict: a word, a miss, a phrase, accents, letter case, the match
strategies prefix and lev, the database's name and information. Each
definition is what `thes WORD` prints (WordNet's data out of its reach, so
that no "see also" line of base forms is added), and so is that of each
word thes finds that is no key (an irregular form, a word that stands only
inside phrases), with WordNet's data.

    dict_export_test.py fixture THES THES2QZ QZ2SQLITE
        a small e-text of our own, converted and loaded here
    dict_export_test.py real THES
        the real e-text's database (made by the CTest fixture RealDatabase,
        named by QZ_TEST_REAL_DATABASE): 500 keys, every n-th one, each
        asked of dict, and went, ran, mice, children, speak and kick

A tool that is missing, or the real database absent, skips (status 77)."""

import os
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time

from checks import SKIP, check, equal, finish

NAME = "thes1911"
NO_WORDNET = dict(os.environ, WNSEARCHDIR="/nonexistent/wordnet")


def need_tools():
    missing = [t for t in ("dictd", "dict", "dictfmt", "dictzip")
               if not shutil.which(t, path="/usr/sbin:/usr/bin:" + os.environ.get("PATH", ""))]
    if missing:
        print("skipped: %s not installed (Debian: apt-get install dictd dict dictfmt dictzip)"
              % ", ".join(missing))
        sys.exit(SKIP)


def export(thes, database, folder):
    return subprocess.run([thes, "--db", database, "--export", "dict", "-o", folder],
                          capture_output=True, timeout=120)


class Dictd:
    """dictd serving the export in `folder`, in the foreground (it drops
    its privileges when started as root, so every file it reads must be
    readable by all), on a free loopback port."""

    def __init__(self, folder):
        conf = os.path.join(folder, "dictd.conf")
        with open(conf, "w") as f:
            f.write('database %s { data "%s" index "%s" }\n'
                    % (NAME, os.path.join(folder, NAME + ".dict.dz"), os.path.join(folder, NAME + ".index")))
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            self.port = s.getsockname()[1]
        self.log = open(os.path.join(folder, "dictd.log"), "w+")
        self.process = subprocess.Popen(
            [shutil.which("dictd", path="/usr/sbin:/usr/bin"), "-d", "nodetach", "-c", conf,
             "-p", str(self.port), "--listen-to", "127.0.0.1", "--locale", "C.UTF-8"],
            stdout=self.log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        for _ in range(100):
            if self.process.poll() is not None:
                break
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                time.sleep(0.1)
        self.stop()
        self.log.seek(0)
        raise RuntimeError("dictd did not start: " + self.log.read())

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()

    def dict(self, *args):
        r = subprocess.run(["dict", "-h", "127.0.0.1", "-p", str(self.port)] + list(args),
                           capture_output=True, timeout=60)
        return r.returncode, r.stdout.decode("utf-8")


def definition(server, word):
    """The one definition dict prints for `word`, without its heading and
    the two blanks it puts before every line; None when not exactly one."""
    status, out = server.dict("-d", NAME, "--", word)
    heading = "1 definition found\n\nFrom The 1911 edition of Roget's Thesaurus [%s]:\n\n" % NAME
    if status != 0 or not out.startswith(heading):
        return None
    return "".join(line[2:] for line in out[len(heading):].splitlines(keepends=True))


def thes_prints(thes, database, word, wordnet=False):
    """What `thes WORD` prints; with WordNet's data only where asked (the
    words that are no key, which thes finds through them)."""
    r = subprocess.run([thes, "--db", database, "--no-pager", "--", word], capture_output=True,
                       env=None if wordnet else NO_WORDNET, timeout=60)
    return r.stdout.decode("utf-8")


def readable(folder):
    os.chmod(folder, 0o755)


# The fixture: accents (code page 437's 0x82 is é), a capital, the mark
# '|', phrases, a word in three heads.
ETEXT = (b"     #1. Order.-- N. order, caf\x82, Caf\x82, coin; abord|, regularity, light.\n"
         b"     V. arrange, light up.\n\n"
         b"SECTION II. TIME\n%\n2. TIME IN GENERAL\n%\n\n"
         b"     #5. Time.-- N. time, season; swag bellied|; light, lightness, lights.\n"
         b"     Adj. light, lightsome.\n\n"
         b"     #6. Light.-- N. light, ray.\n")


def dictfmt_makes_the_same(folder, data):
    """dictfmt, given the same definitions under the same headwords, makes
    the same .index and .dict byte for byte."""
    with open(os.path.join(folder, NAME + ".index"), "rb") as f:
        index = f.read().decode("utf-8")
    digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"

    def number(b64):
        n = 0
        for c in b64:
            n = n * 64 + digits.index(c)
        return n

    entries, special = {}, {}
    for line in index.splitlines():
        word, offset, length = line.split("\t")
        span = (number(offset), number(length))
        if word.startswith("00-database-"):
            special[word] = data[span[0]:span[0] + span[1]].decode("utf-8")
        else:
            entries.setdefault(span, []).append(word)
    short = special["00-database-short"].split("\n")[1].strip()
    notice_end = special["00-database-info"].index("original version.\n\n") + len("original version.\n\n")
    text = "%h -\n" + special["00-database-info"][notice_end:]
    for (offset, length), words in sorted(entries.items()):
        text += "%h " + "\t".join(words) + "\n" + data[offset:offset + length].decode("utf-8")
    made = os.path.join(folder, "dictfmt")
    os.mkdir(made)
    subprocess.run(["dictfmt", "-p", "--utf8", "--allchars", "--without-time", "--without-ver", "--without-url",
                    "--without-headword", "--columns", "0", "--headword-separator", "\t", "-s", short,
                    os.path.join(made, NAME)], input=text.encode("utf-8"), check=True, capture_output=True,
                   timeout=300)
    with open(os.path.join(made, NAME + ".index"), "rb") as f:
        equal(f.read().decode("utf-8"), index, "the .index dictfmt makes")
    with open(os.path.join(made, NAME + ".dict"), "rb") as f:
        check(f.read() == data, "the .dict dictfmt makes is ours")


def load_fixture(scratch, thes2qz, qz2sqlite):
    """The fixture converted and loaded in `scratch`: its database's path."""
    readable(scratch)
    with open(os.path.join(scratch, "thes1911.asc"), "wb") as f:
        f.write(ETEXT)
    for program in (thes2qz, qz2sqlite):
        subprocess.run([program], cwd=scratch, check=True, stdout=subprocess.DEVNULL, timeout=120)
    return os.path.join(scratch, "thesaurus.sqlite")


def fixture(thes, thes2qz, qz2sqlite):
    with tempfile.TemporaryDirectory() as scratch:
        database = load_fixture(scratch, thes2qz, qz2sqlite)
        out = os.path.join(scratch, "out", "dict")  # made with its parent
        r = export(thes, database, out)
        equal(r.returncode, 0, "the export's status")
        equal(r.stderr.decode(), "thes: wrote %s/%s.index, %s/%s.dict.dz (23 definitions: 15 words and phrases, "
              "7 words found in phrases, 1 irregular form; 24 headwords)\n" % (out, NAME, out, NAME),
              "the export's message")
        equal(sorted(os.listdir(out)), [NAME + ".dict.dz", NAME + ".index"], "the files written")
        readable(os.path.join(scratch, "out"))

        # The same database, the same bytes.
        again = os.path.join(scratch, "again")
        export(thes, database, again)
        for name in (NAME + ".index", NAME + ".dict.dz"):
            with open(os.path.join(out, name), "rb") as a, open(os.path.join(again, name), "rb") as b:
                check(a.read() == b.read(), name + " is the same on a second export")

        # dictzip tests it and unpacks it.
        z = os.path.join(out, NAME + ".dict.dz")
        equal(subprocess.run(["dictzip", "-t", z], capture_output=True).returncode, 0, "dictzip -t")
        unpacked = subprocess.run(["dictzip", "-d", "-c", z], capture_output=True)
        equal(unpacked.returncode, 0, "dictzip -d")
        dictfmt_makes_the_same(out, unpacked.stdout)

        server = Dictd(out)
        try:
            light = thes_prints(thes, database, "light")
            check(light.startswith("light: 4 places in 3 heads\n\n#6 Light\n"), "thes light: " + light)
            equal(definition(server, "light"), light, "dict light")
            # Letter case, accents, a phrase, a word whose stored form has '|'.
            for asked, key in (("LiGHT", "light"), ("café", "cafe"), ("CAFÉ", "cafe"), ("cafe", "cafe"),
                               ("swag bellied", "swag bellied"), ("abord", "abord"), ("light up", "light up")):
                equal(definition(server, asked), thes_prints(thes, database, key), "dict " + asked)
            # The words that thes finds all the same: an irregular form, a
            # word that stands only inside a phrase.
            for word in ("lit", "swag"):
                equal(definition(server, word), thes_prints(thes, database, word, wordnet=True), "dict " + word)
            status, said = server.dict("-d", NAME, "lightt")
            check(status != 0 and said == "", "dict lightt, a miss: %d %r" % (status, said))
            status, said = server.dict("-d", NAME, "-m", "-s", "prefix", "light")
            equal((status, said), (0, 'thes1911:  light  "light up"  lightness  lights  lightsome\n'),
                  "dict -m -s prefix light")
            status, said = server.dict("-d", NAME, "-m", "-s", "lev", "ligth")
            equal((status, said), (0, "thes1911:  light\n"), "dict -m -s lev ligth")
            status, said = server.dict("-D")
            check(status == 0 and " %s   The 1911 edition of Roget's Thesaurus\n" % NAME in said, "dict -D: " + said)
            status, said = server.dict("-i", NAME)
            check(status == 0 and "  15 words and phrases, each under its lookup key" in said, "dict -i: " + said)
        finally:
            server.stop()


def real(thes):
    made = os.environ.get("QZ_TEST_REAL_DATABASE", "")
    if not made or not os.path.exists(os.path.join(made, "complete")):
        print("skipped: the real e-text's database is absent (the CTest fixture RealDatabase makes it)")
        sys.exit(SKIP)
    database = os.path.join(made, "thesaurus.sqlite")
    with sqlite3.connect("file:%s?mode=ro" % database, uri=True) as db:
        keys = [k for row in db.execute("SELECT keys FROM key_list ORDER BY id") for k in row[0].split("\n") if k]
    step = len(keys) // 500
    drawn = keys[::step][:500]
    with tempfile.TemporaryDirectory() as scratch:
        readable(scratch)
        out = os.path.join(scratch, "dict")
        r = export(thes, database, out)
        equal(r.returncode, 0, "the export's status")
        server = Dictd(out)
        try:
            for key in drawn:
                equal(definition(server, key), thes_prints(thes, database, key), "dict " + key)
            for word in ("went", "ran", "mice", "children", "speak", "kick"):
                equal(definition(server, word), thes_prints(thes, database, word, wordnet=True), "dict " + word)
        finally:
            server.stop()
    print("%d keys of %d asked" % (len(drawn), len(keys)))


def main():
    os.umask(0o022)  # dictd, no longer root, reads what the export wrote
    need_tools()
    if sys.argv[1] == "fixture":
        fixture(*[os.path.abspath(p) for p in sys.argv[2:5]])
    else:
        real(os.path.abspath(sys.argv[2]))
    finish()


if __name__ == "__main__":
    main()
