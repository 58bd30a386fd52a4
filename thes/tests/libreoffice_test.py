"""thes --export mythes asked of LibreOffice itself: thes1911.oxt installed
by unopkg into a throwaway profile, soffice --headless started on a free
loopback port with that profile, and its thesaurus service
(LinguServiceManager.getThesaurus().queryMeanings) asked what a writer
sees for the words of the real e-text: light, big, love, speak, went,
cafe, café and kick the bucket, for English (USA) and English (UK); the
irregular forms ran, mice, children and happier; and the regular forms
walked, houses and speaks, which LibreOffice finds by its own stemming
where Hunspell's en_US dictionary is installed.

    libreoffice_test.py THES

unopkg refuses to run as root, so as root both unopkg and soffice run as
`nobody` (through setpriv) with a HOME of their own; LibreOffice is stopped
by its process id and the profile removed at the end. The real database is
the one the CTest fixture RealDatabase makes (QZ_TEST_REAL_DATABASE).
LibreOffice, python3-uno or the database absent skips (status 77)."""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

from checks import SKIP, check, equal, finish

STARTED = time.monotonic()


def skip(why):
    print("skipped: " + why)
    sys.exit(SKIP)


try:
    import uno
    from com.sun.star.lang import Locale
except ImportError:
    skip("python3-uno is not installed (Debian: apt-get install python3-uno; run by /usr/bin/python3)")

US, GB = Locale("en", "US", ""), Locale("en", "GB", "")


def as_user():
    """What runs a command as a user unopkg accepts: nothing for this one,
    setpriv to `nobody` for root; None when root has no setpriv."""
    if os.geteuid() != 0:
        return []
    if not shutil.which("setpriv"):
        return None
    return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]


class Office:
    """soffice --headless in a profile of its own in `folder` (made here),
    as `user` (what as_user gives)."""

    def __init__(self, folder, user):
        self.folder, self.user = folder, user
        self.profile = "file://" + os.path.join(folder, "profile")
        self.env = dict(os.environ, HOME=os.path.join(folder, "home"))
        os.makedirs(self.env["HOME"])
        if user:
            shutil.chown(self.env["HOME"], "nobody", "nogroup")
            os.chmod(folder, 0o777)  # the profile is made in it by nobody

    def unopkg(self, *args):
        # In the folder of its own: the one the test runs in may be closed
        # to that user (a checkout in a private temporary folder).
        return subprocess.run(self.user + ["unopkg"] + list(args) + ["-env:UserInstallation=" + self.profile],
                              env=self.env, capture_output=True, timeout=120, stdin=subprocess.DEVNULL,
                              cwd=self.folder)

    def start(self):
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        url = "socket,host=127.0.0.1,port=%d;urp;StarOffice.ComponentContext" % port
        self.log = open(os.path.join(self.folder, "soffice.log"), "w+")
        self.process = subprocess.Popen(
            self.user + ["soffice", "--headless", "--invisible", "--nologo", "--norestore", "--nodefault",
                         "-env:UserInstallation=" + self.profile, "--accept=" + url],
            env=self.env, stdout=self.log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
            start_new_session=True, cwd=self.folder)
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.monotonic() + 60
        while True:
            try:
                self.context = resolver.resolve("uno:" + url)
                break
            except Exception:
                if self.process.poll() is not None or time.monotonic() > deadline:
                    self.log.seek(0)
                    said = self.log.read()
                    self.stop()
                    raise RuntimeError("soffice did not start: " + said)
                time.sleep(0.2)
        manager = self.context.ServiceManager
        self.thesaurus = manager.createInstanceWithContext(
            "com.sun.star.linguistic2.LinguServiceManager", self.context).getThesaurus()

    def meanings(self, word, locale=US):
        """Each meaning as LibreOffice gives it: its name and its synonyms."""
        return [(m.getMeaning(), list(m.querySynonyms()))
                for m in self.thesaurus.queryMeanings(word, locale, ())]

    def stop(self):
        """The desktop asked to end, then the process waited for; its group
        killed by the process id if it does not end."""
        try:
            self.context.ServiceManager.createInstanceWithContext(
                "com.sun.star.frame.Desktop", self.context).terminate()
        except Exception:
            pass
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, 9)
            self.process.wait()
        self.log.close()


def word_of(item):
    """An item less its parenthesised tag: what LibreOffice inserts."""
    return item[:item.index(" (")] if item.endswith(")") and " (" in item else item


def check_meanings(office, word, locale=US):
    """A word found, each meaning with a synonym, named by a word that can
    replace it (never the head's name alone, as "Greatness" was for big),
    no two meanings alike."""
    found = office.meanings(word, locale)
    check(found, "%s is found (%s)" % (word, locale.Country))
    names = [name for name, synonyms in found]
    equal(len(set(names)), len(names), "no two meanings of %s alike" % word)
    for name, synonyms in found:
        check(synonyms, "%s: the meaning %s has a synonym" % (word, name))
        if not synonyms:
            continue
        first = synonyms[0]
        tag = first[first.rindex(" (") + 2:-1] if first.endswith(")") else ""
        check(", #" in tag and word_of(first) != tag[:tag.index(", #")],
              "%s: the first synonym %r is a word, its head in the tag" % (word, first))
        check(word_of(first).lower() != word, "%s: the first synonym is not the word itself" % word)
    return found


def main():
    thes = os.path.abspath(sys.argv[1])
    if not shutil.which("soffice") or not shutil.which("unopkg"):
        skip("LibreOffice is not installed (Debian: apt-get install libreoffice-writer-nogui python3-uno)")
    made = os.environ.get("QZ_TEST_REAL_DATABASE", "")
    if not made or not os.path.exists(os.path.join(made, "complete")):
        skip("the real e-text's database is absent (the CTest fixture RealDatabase makes it)")
    user = as_user()
    if user is None:
        skip("running as root without setpriv, and unopkg refuses root")
    with tempfile.TemporaryDirectory() as folder:
        os.chmod(folder, 0o755)
        os.umask(0o022)
        out = os.path.join(folder, "out")
        r = subprocess.run([thes, "--db", os.path.join(made, "thesaurus.sqlite"), "--export", "mythes", "-o", out],
                           capture_output=True, timeout=300)
        equal(r.returncode, 0, "the export's status: " + r.stderr.decode())
        office = Office(os.path.join(folder, "office"), user)
        added = office.unopkg("add", "-s", os.path.join(out, "thes1911.oxt"))
        equal(added.returncode, 0, "unopkg add: " + (added.stdout + added.stderr).decode())
        listed = office.unopkg("list")
        said = listed.stdout.decode()
        check("Identifier: example.thes1911.thesaurus" in said and "public domain" in said,
              "unopkg list names the extension and its description: " + said)
        office.start()
        try:
            light = check_meanings(office, "light")
            check(light and light[0][1][0] == "ray (Light, #420)", "light's first synonym: %r" % (light[:1],))
            big = check_meanings(office, "big")
            check(big and not word_of(big[0][1][0]).startswith("Greatness"), "big's first synonym: %r" % (big[:1],))
            for word in ("love", "speak", "went", "cafe", "kick the bucket", "ran", "mice", "children", "happier"):
                check_meanings(office, word)
            check_meanings(office, "light", GB)
            # What speak and went show, as thes answers them: speaking, the places of go.
            check(any(s[0].startswith("speaking (") for n, s in office.meanings("speak")), "speak offers speaking")
            check(all(s[0].startswith("go (") for n, s in office.meanings("went")), "went offers go")
            # The e-text has no accented word: café is found where it has one
            # (the libmythes tests), and LibreOffice folds no accent itself.
            equal(office.meanings("café"), [], "café, which the e-text does not hold")
            if os.path.exists("/usr/share/hunspell/en_US.dic"):
                for word, base in (("walked", "walk"), ("houses", "house"), ("speaks", "speak")):
                    equal(office.meanings(word), office.meanings(base), "%s, by LibreOffice's stemming" % word)
            else:
                print("hunspell-en-us is not installed: the regular forms are not asked")
        finally:
            office.stop()
    print("LibreOffice asked in %.1f s" % (time.monotonic() - STARTED))
    finish()


if __name__ == "__main__":
    main()
