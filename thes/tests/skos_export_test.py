"""thes --export skos read back by the programs people use: raptor's rapper
parses and counts the triples, rdflib parses the file and SPARQL queries
check the scheme's hierarchy (every concept reachable from the scheme, no
cycle of skos:broader), SKOS's integrity conditions that apply, and what
the thesaurus holds (the concepts under #420 Light, the path of the word
light up to its class, the cross references).

    skos_export_test.py fixture THES THES2QZ QZ2SQLITE
    skos_export_test.py real THES REAL_DATABASE_FOLDER

`fixture` converts and loads a small e-text of its own in a temporary
folder and checks the whole export, the base IRI that --base sets and
that the same database gives the same bytes; `real` checks the export of
the real e-text's database (made once per CTest run), and skips when
there is none. A missing rapper or rdflib skips (status 77)."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

from checks import SKIP, check, equal, finish

SKOS = "http://www.w3.org/2004/02/skos/core#"
DEFAULT_BASE = "https://thes1911.example/"

try:
    import rdflib
except ImportError:
    print("skipped: rdflib is missing (Debian: python3-rdflib)")
    sys.exit(SKIP)
if shutil.which("rapper") is None:
    print("skipped: rapper is missing (Debian: raptor2-utils)")
    sys.exit(SKIP)



def export(thes, database, folder, *options):
    """Runs the export; its summary's counts ("..." of "thes: wrote F (...)")."""
    r = subprocess.run([thes, "--db", database, "--export", "skos", "-o", folder] + list(options),
                       capture_output=True, text=True, timeout=300)
    path = os.path.join(folder, "thes1911.ttl")
    equal(r.returncode, 0, "the status of the export (%s)" % r.stderr)
    m = re.fullmatch(r"thes: wrote (.*) \((.*)\)\n", r.stderr)
    check(m is not None and m.group(1) == path, "the message names the file: %r" % r.stderr)
    return path, m.group(2) if m else ""


def rapper_count(path):
    r = subprocess.run(["rapper", "-i", "turtle", "-c", path], capture_output=True, text=True, timeout=300)
    equal(r.returncode, 0, "rapper's status on %s (%s)" % (path, r.stderr))
    m = re.search(r"returned (\d+) triples", r.stdout + r.stderr)
    check(m is not None, "rapper's count: %r %r" % (r.stdout, r.stderr))
    return int(m.group(1)) if m else -1


def count_in(summary, what):
    m = re.search(r"([\d,]+) " + what, summary)
    return int(m.group(1).replace(",", "")) if m else -1


def rows(graph, query, **bindings):
    return [tuple(str(v) if v is not None else None for v in row)
            for row in graph.query("PREFIX skos: <%s>\nPREFIX skosxl: <http://www.w3.org/2008/05/skos-xl#>\n%s"
                                   % (SKOS, query), initBindings=bindings)]


def check_scheme(graph, scheme, concepts):
    """The hierarchy and SKOS's integrity conditions, on any export."""
    s = rdflib.URIRef(scheme)
    equal(rows(graph, "SELECT (COUNT(?c) AS ?n) WHERE { ?c a skos:Concept }"), [(str(concepts),)],
          "the concepts, as the summary counts them")
    equal(rows(graph, "SELECT ?s WHERE { ?s a skos:ConceptScheme }"), [(scheme,)], "one scheme, at the base")
    equal(rows(graph, "SELECT (COUNT(DISTINCT ?c) AS ?n) WHERE { ?s skos:hasTopConcept/skos:narrower* ?c }", s=s),
          [(str(concepts),)], "every concept reachable from the scheme")
    equal(rows(graph, "SELECT ?c WHERE { ?c a skos:Concept FILTER NOT EXISTS { ?c skos:inScheme ?s } }", s=s), [],
          "every concept in the scheme")
    check(not ask(graph, "ASK { ?c skos:broader+ ?c }"), "no cycle of skos:broader")
    equal(rows(graph, "SELECT ?c WHERE { ?c skos:broader ?a, ?b FILTER(?a != ?b) }"), [], "one broader concept each")
    equal(rows(graph, "SELECT ?c WHERE { { ?c skos:broader ?b FILTER NOT EXISTS { ?b skos:narrower ?c } } UNION "
                      "{ ?b skos:narrower ?c FILTER NOT EXISTS { ?c skos:broader ?b } } }"), [],
          "skos:narrower the inverse of skos:broader")
    equal(rows(graph, "SELECT ?c WHERE { { ?c skos:topConceptOf ?s FILTER NOT EXISTS { ?s skos:hasTopConcept ?c } }"
                      " UNION { ?s skos:hasTopConcept ?c FILTER NOT EXISTS { ?c skos:topConceptOf ?s } } UNION "
                      "{ ?c skos:topConceptOf ?s ; skos:broader ?b } }", s=s), [],
          "the top concepts, and only they, without a broader concept")
    equal(rows(graph, "SELECT ?c WHERE { ?c skos:prefLabel ?a, ?b FILTER(?a != ?b && lang(?a) = lang(?b)) }"), [],
          "no concept with two prefLabels in one language")
    equal(rows(graph, "SELECT ?c ?l WHERE { { ?c skos:prefLabel ?l ; skos:altLabel ?l } UNION "
                      "{ ?c skos:prefLabel ?l ; skos:hiddenLabel ?l } UNION "
                      "{ ?c skos:altLabel ?l ; skos:hiddenLabel ?l } }"), [],
          "prefLabel, altLabel and hiddenLabel disjoint")
    equal(rows(graph, "SELECT ?a ?b WHERE { ?a skos:related ?b . ?a skos:broader+ ?b }"), [],
          "skos:related disjoint from skos:broaderTransitive")
    equal(rows(graph, "SELECT ?a ?b WHERE { ?a skos:related ?b FILTER NOT EXISTS { ?b skos:related ?a } }"), [],
          "skos:related stated both ways")
    equal(rows(graph, "SELECT ?l WHERE { ?a skos:prefLabel ?l . ?b skos:prefLabel ?l FILTER(?a != ?b) "
                      "FILTER NOT EXISTS { ?a skos:notation ?x } FILTER NOT EXISTS { ?b skos:notation ?y } }"), [],
          "a prefLabel of a class, heading, paragraph or group is no other concept's")
    equal(rows(graph, "SELECT ?x WHERE { ?x a skosxl:Label FILTER NOT EXISTS { ?x skosxl:literalForm ?f } } "),
          [], "a literal form for every SKOS-XL label")
    # By rdflib's own calls: SPARQL takes minutes to join the two on the real e-text.
    xl = rdflib.Namespace("http://www.w3.org/2008/05/skos-xl#")
    for kind in ("altLabel", "hiddenLabel"):
        unlike = [c for c in set(graph.subjects(xl[kind], None))
                  if set(graph.objects(c, rdflib.URIRef(SKOS + kind)))
                  != {f for x in graph.objects(c, xl[kind]) for f in graph.objects(x, xl.literalForm)}]
        equal(unlike, [], "a group's %ss are the literal forms of its SKOS-XL %ss" % (kind, kind))


def parse(path):
    graph = rdflib.Graph()
    graph.parse(path, format="turtle")
    return graph


def ancestors(graph, concept):
    """The prefLabels from a concept up to its class."""
    found = rows(graph, "SELECT ?label (COUNT(?up) AS ?depth) WHERE { ?c skos:broader* ?a . "
                        "?a skos:prefLabel ?label . ?a skos:broader* ?up } GROUP BY ?a ?label ORDER BY DESC(?depth)",
                 c=rdflib.URIRef(concept))
    return [label for label, _ in found]


def under(graph, concept):
    return sorted(r[0] for r in rows(graph, "SELECT ?label WHERE { ?c skos:broader+ ?h . ?c skos:prefLabel ?label }",
                                      h=rdflib.URIRef(concept)))


def ask(graph, query):
    return graph.query("PREFIX skos: <%s>\n%s" % (SKOS, query)).askAnswer


# Class I without a heading (as in the real e-text), class III with one;
# two heads that name each other opposites and one that names a head
# that is not there; a second Adj paragraph and a repeated group title;
# names of two parts and one with a hyphen of its own; an accent (code
# page 437), the mark '|' and a control byte in words.
FIXTURE = (
    b"CLASS I\nWORDS EXPRESSING ABSTRACT RELATIONS\n\nSECTION I. BEING\n%\n1. BEING, IN THE ABSTRACT\n%\n\n"
    b"     #1. {opp. 2} Being.-- N. being, existence; caf\x82, abord|.\n"
    b"     [Study of being] ontology, metaphysics.\n     [Study of being] ontics.\n"
    b"     V. be, exist.\n     Adj. existing, real.\n     Adj. actual.\n\n"
    b"     #2. {opp. 1} Nonbeing. Void. [Absence of being.] -- N. nonbeing, void; nothingness.\n"
    b"     V. vanish &c. 1; evanesce [obs3].\n\n"
    b"     #3. {opp. 99} Mid-course.-- N. middle course, nev\x02e.\n\n"
    b"CLASS III\nWORDS RELATING TO MATTER\n\nSECTION III. ORGANIC MATTER\n%\n2. SENSATION\n%\n\n"
    b"%\n               (6) Light\n     (i) LIGHT IN GENERAL\n%\n\n"
    b"     #420. Light.-- N. light, ray, beam; sunbeam.\n     day; daylight.\n"
    b"     V. shine, glow; light.\n     Adj. light, bright, lucent [Lat].\n")

FIXTURE_LABELS = {
    "class/1": "CLASS I",
    "class/1/1": "SECTION I. BEING",
    "class/1/1/1": "1. BEING- IN THE ABSTRACT",
    "class/3": "CLASS III WORDS RELATING TO MATTER",
    "class/3/1": "SECTION III. ORGANIC MATTER",
    "class/3/1/1": "2. SENSATION",
    "class/3/1/1/1": "-6- LIGHT",
    "class/3/1/1/1/1": "-I- LIGHT IN GENERAL",
    "head/1": "Being",
    "head/1/N": "#1 Being, N.",
    "head/1/N/1": "#1 Being, N. 1",
    "head/1/N/2": "#1 Being, N. [Study of being]",
    "head/1/N/3": "#1 Being, N. [Study of being] (2)",
    "head/1/V": "#1 Being, V.",
    "head/1/V/1": "#1 Being, V. 1",
    "head/1/Adj": "#1 Being, Adj.",
    "head/1/Adj/1": "#1 Being, Adj. 1",
    "head/1/Adj-2": "#1 Being, Adj. (2)",
    "head/1/Adj-2/1": "#1 Being, Adj. 1 (2)",
    "head/2": "Nonbeing-Void",
    "head/2/N": "#2 Nonbeing-Void, N.",
    "head/2/N/1": "#2 Nonbeing-Void, N. 1",
    "head/2/V": "#2 Nonbeing-Void, V.",
    "head/2/V/1": "#2 Nonbeing-Void, V. 1",
    "head/3": "Mid-course",
    "head/3/N": "#3 Mid-course, N.",
    "head/3/N/1": "#3 Mid-course, N. 1",
    "head/420": "Light",
    "head/420/N": "#420 Light, N.",
    "head/420/N/1": "#420 Light, N. 1",
    "head/420/N/2": "#420 Light, N. 2",
    "head/420/V": "#420 Light, V.",
    "head/420/V/1": "#420 Light, V. 1",
    "head/420/Adj": "#420 Light, Adj.",
    "head/420/Adj/1": "#420 Light, Adj. 1",
}


def check_fixture(thes, thes2qz, qz2sqlite):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "thes1911.asc"), "wb") as f:
            f.write(FIXTURE)
        for program in (thes2qz, qz2sqlite):
            subprocess.run([program], cwd=folder, check=True, stdout=subprocess.DEVNULL, timeout=120)
        database = os.path.join(folder, "thesaurus.sqlite")

        path, summary = export(thes, database, os.path.join(folder, "skos"))
        equal(summary, "35 concepts, 31 word labels, 1 reference of a group to heads, %d triples; 1 cross reference "
              "to no other head left out" % count_in(summary, "triples"), "the summary")
        equal(rapper_count(path), count_in(summary, "triples"), "rapper's count of the triples")
        g = parse(path)
        equal(len(g), count_in(summary, "triples"), "rdflib's count of the triples")
        check_scheme(g, DEFAULT_BASE, 35)

        b = DEFAULT_BASE
        labels = {c[len(b):]: l for c, l in rows(g, "SELECT ?c ?l WHERE { ?c a skos:Concept ; skos:prefLabel ?l }")}
        equal(labels, FIXTURE_LABELS, "every concept with its prefLabel")
        equal(rows(g, "SELECT ?c WHERE { ?s skos:hasTopConcept ?c } ORDER BY ?c", s=rdflib.URIRef(b)),
              [(b + "class/1",), (b + "class/3",)], "the classes are the top concepts")
        equal(under(g, b + "head/420"), sorted(l for c, l in FIXTURE_LABELS.items() if c.startswith("head/420/")),
              "the concepts under #420 Light")
        light = [r[0] for r in rows(g, 'SELECT ?g WHERE { ?g skos:altLabel "light"@en } ORDER BY ?g')]
        equal(light, [b + "head/420/Adj/1", b + "head/420/N/1", b + "head/420/V/1"], "the groups of light")
        equal(ancestors(g, b + "head/420/N/1"),
              ["#420 Light, N. 1", "#420 Light, N.", "Light", "-I- LIGHT IN GENERAL", "-6- LIGHT", "2. SENSATION",
               "SECTION III. ORGANIC MATTER", "CLASS III WORDS RELATING TO MATTER"], "the path of light to its class")

        words = rows(g, "SELECT ?x ?f WHERE { ?c skosxl:altLabel ?x . ?x skosxl:literalForm ?f } ORDER BY ?x",
                     c=rdflib.URIRef(b + "head/1/N/1"))
        equal(words, [(b + "head/1/N/1/1/1", "being"), (b + "head/1/N/1/1/2", "existence"),
                      (b + "head/1/N/1/2/1", "caf\u00e9"), (b + "head/1/N/1/2/2", "abord")],
              "a group's words as SKOS-XL labels, by segment and place, accented and without '|'")
        equal(rows(g, "SELECT ?l WHERE { ?c skos:altLabel ?l } ORDER BY ?l", c=rdflib.URIRef(b + "head/3/N/1")),
              [("middle course",), ("nev\x02e",)], "a control byte in a word")
        check("nev\\u0002e" in open(path, encoding="utf-8").read(), "the control byte written as \\u0002")

        equal(rows(g, "SELECT ?a ?b WHERE { ?a skos:related ?b } ORDER BY ?a ?b"),
              [(b + "head/1", b + "head/2"), (b + "head/1", b + "head/2/V/1"), (b + "head/2", b + "head/1"),
               (b + "head/2/V/1", b + "head/1")], "the cross references, both ways: {opp.} and &c.")
        # Labels: a Latin word in Latin, an obsolete one hidden; each with a note.
        equal(rows(g, "SELECT ?p ?l WHERE { ?c ?p ?l FILTER(?p IN (skos:altLabel, skos:hiddenLabel)) } ORDER BY ?l",
                   c=rdflib.URIRef(b + "head/2/V/1")),
              [(SKOS + "hiddenLabel", "evanesce"), (SKOS + "altLabel", "vanish")], "an obsolete word is hidden")
        equal(rows(g, "SELECT ?l WHERE { ?c skos:altLabel ?l FILTER(lang(?l) = 'la') }",
                   c=rdflib.URIRef(b + "head/420/Adj/1")), [("lucent",)], "a Latin word is labelled in Latin")
        equal(rows(g, "SELECT ?f ?n WHERE { ?x skosxl:literalForm ?f ; skos:note ?n } ORDER BY ?f"),
              [("evanesce", "obsolete"), ("lucent", "Latin")], "the usage labels as notes")
        for head, alt in (("head/2", [("Nonbeing",), ("Void",)]), ("head/3", []), ("head/1", [])):
            equal(rows(g, "SELECT ?l WHERE { ?c skos:altLabel ?l } ORDER BY ?l", c=rdflib.URIRef(b + head)), alt,
                  "the names of " + head + " that are words of its own")
        equal(rows(g, "SELECT ?n ?d WHERE { ?c skos:notation ?n ; skos:scopeNote ?d }", c=rdflib.URIRef(b + "head/2")),
              [("2", "Absence of being.")], "a head's number and description")

        # The same database, the same bytes; another base, the same graph.
        first = open(path, "rb").read()
        again, _ = export(thes, database, os.path.join(folder, "skos"))
        equal(open(again, "rb").read(), first, "the bytes of a second export")
        base = "urn:x-thes:1911/"
        other, other_summary = export(thes, database, os.path.join(folder, "based"), "--base", base)
        equal(other_summary, summary, "the summary under another base")
        moved = parse(other)
        iris = {str(t) for triple in moved for t in triple if isinstance(t, rdflib.URIRef)}
        equal(sorted(i for i in iris if not i.startswith(base) and not i.startswith(SKOS)
                     and not i.startswith("http://www.w3.org/")), [], "every IRI of --base's export under it")
        renamed = {tuple(rdflib.URIRef(b + t[len(base):]) if isinstance(t, rdflib.URIRef) and t.startswith(base)
                         else t for t in triple) for triple in moved}
        equal(renamed, set(g), "--base's export the same graph under another base")


def check_real(thes, folder):
    database = os.path.join(folder, "thesaurus.sqlite")
    if not os.path.exists(database):
        print("skipped: no database of the real e-text at " + database)
        sys.exit(SKIP)
    with tempfile.TemporaryDirectory() as out:
        path, summary = export(thes, database, out)
        equal(summary, "14,347 concepts, 96,845 word labels, 6,198 references of groups to heads, %s triples"
              % format(count_in(summary, "triples"), ","), "the summary")
        equal(rapper_count(path), count_in(summary, "triples"), "rapper's count of the triples")
        g = parse(path)
        check_scheme(g, DEFAULT_BASE, 14347)
        b = DEFAULT_BASE
        equal(rows(g, "SELECT (COUNT(?h) AS ?n) WHERE { ?h skos:notation ?x }"), [("1043",)], "the heads")
        equal(rows(g, "SELECT (COUNT(?c) AS ?n) WHERE { ?s skos:hasTopConcept ?c }", s=rdflib.URIRef(b)),
              [("6",)], "the six classes")
        groups = ["N. %d" % n for n in range(1, 8)] + ["N. [Science of light]", "N. [Distribution of light]", "N. 10"]
        groups += ["V. %d" % n for n in range(1, 4)] + ["Adj. %d" % n for n in range(1, 5)]
        equal(under(g, b + "head/420"), sorted("#420 Light, " + l for l in ["N.", "V.", "Adj."] + groups),
              "the concepts under #420 Light")
        equal(rows(g, "SELECT ?l WHERE { ?c skos:prefLabel ?l }", c=rdflib.URIRef(b + "head/420/N/10")),
              [("#420 Light, N. 10",)], "a group's IRI by its number, after two with titles")
        equal(ancestors(g, b + "head/420/N/1"),
              ["#420 Light, N. 1", "#420 Light, N.", "Light", "-I- LIGHT IN GENERAL", "-6- LIGHT", "2. SENSATION",
               "SECTION III. ORGANIC MATTER", "CLASS III WORDS RELATION TO MATTER"], "the path of light to its class")
        equal(rows(g, "SELECT ?a ?b WHERE { ?a skos:related ?b . ?a skos:notation ?x . ?b skos:notation ?y } "
                      "ORDER BY ?a"),
              [(b + "head/100", b + "head/87"), (b + "head/87", b + "head/100")], "the {opp.} cross references")
        equal(rows(g, "SELECT (COUNT(*) AS ?n) WHERE { ?a skos:related ?b }"), [(str(2 + 2 * 6198),)],
              "the cross references of groups, both ways")
        equal(rows(g, "SELECT ?h WHERE { ?g skos:related ?h }", g=rdflib.URIRef(b + "head/1/N/2")),
              [(b + "head/494",)], "truth &c. 494")
        equal(rows(g, "SELECT (COUNT(*) AS ?n) WHERE { ?c skos:hiddenLabel ?l }"), [("7390",)],
              "the obsolete words, hidden")


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "fixture":
        check_fixture(*sys.argv[2:])
    elif len(sys.argv) == 4 and sys.argv[1] == "real":
        check_real(*sys.argv[2:])
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    finish()
