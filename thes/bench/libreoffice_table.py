"""The side-by-side table of docs/export-mythes.md: 60 words a writer
commonly looks up, asked of LibreOffice's thesaurus service for English
(USA) twice, once with Debian's mythes-en-us alone and once with
thes1911.oxt installed (which then replaces it), each in a throwaway
profile (tests/libreoffice_test.py's Office: as `nobody` when run as
root). For each word and thesaurus: whether it is found, its meanings,
its synonyms (all meanings together), and what comes first (the first
synonym of the first meaning, which the dialog offers as the
replacement). Prints a Markdown table and the totals.

    /usr/bin/python3 thes/bench/libreoffice_table.py THES DATABASE

THES is the thes program, DATABASE the real e-text's database (make run
THES=../shared/data/thes1911-r15a.asc builds run/thesaurus.sqlite)."""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from libreoffice_test import Office, as_user  # noqa: E402

WORDS = """good bad big small happy sad important interesting beautiful nice great new old
different easy hard fast strong clear true very really quickly say said speak think know
go went see look want give take make get use show help change start end begin create improve
increase love light problem idea way thing people work result example purpose effect
kick the bucket""".split()
WORDS = WORDS[:-3] + ["kick the bucket"]


def ask(office):
    answers = {}
    for word in WORDS:
        meanings = office.meanings(word)
        synonyms = sum(len(s) for n, s in meanings)
        first = meanings[0][1][0] if meanings and meanings[0][1] else ""
        answers[word] = (len(meanings), synonyms, first)
    return answers


def measure(folder, oxt):
    office = Office(folder, as_user())
    if oxt:
        added = office.unopkg("add", "-s", oxt)
        if added.returncode != 0:
            sys.exit("unopkg add failed: " + (added.stdout + added.stderr).decode())
    office.start()
    try:
        return ask(office)
    finally:
        office.stop()


def cell(answer):
    meanings, synonyms, first = answer
    return "no | | |" if meanings == 0 else "yes | %d | %d | %s |" % (meanings, synonyms, first.replace("|", "/"))


def main():
    thes, database = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as scratch:
        os.chmod(scratch, 0o755)
        os.umask(0o022)
        out = os.path.join(scratch, "out")
        subprocess.run([thes, "--db", database, "--export", "mythes", "-o", out], check=True, capture_output=True)
        debian = measure(os.path.join(scratch, "debian"), None)
        ours = measure(os.path.join(scratch, "ours"), os.path.join(out, "thes1911.oxt"))
    print("| word | 1911: found | meanings | synonyms | first | mythes-en-us: found | meanings | synonyms | first |")
    print("|---|---|---|---|---|---|---|---|---|")
    for word in WORDS:
        print("| %s | %s %s" % (word, cell(ours[word]), cell(debian[word])))
    for name, answers in (("1911", ours), ("mythes-en-us", debian)):
        found = [a for a in answers.values() if a[0] > 0]
        print("%s: %d of %d found, %d meanings, %d synonyms" %
              (name, len(found), len(WORDS), sum(a[0] for a in found), sum(a[1] for a in found)))


if __name__ == "__main__":
    main()
