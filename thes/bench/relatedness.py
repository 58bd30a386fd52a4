#!/usr/bin/python3
"""How well `thes --related` agrees with human judgement (make bench-relatedness).

    relatedness.py THES DATABASE DATA_DIR

Scores the pairs of each public data set in DATA_DIR (WordSim-353, its
similarity and relatedness subsets, SimLex-999: one pair a line, WORD1 TAB
WORD2 TAB SCORE) with `thes --json --related`, and beside it, on the very
same pairs, WordNet 3.0's path and Wu-Palmer measures (Debian's
python3-nltk over the data of wordnet-base in /usr/share/wordnet), each
taking the best pair of senses of the same part of speech. Prints for
each set and measure Pearson's r and Spearman's rho over all pairs, a
pair that the measure cannot score counted 0, and how many pairs it
scores; for thes also how many distinct scores it gives (fewer means more
ties). Nothing is written but standard output.
"""
import concurrent.futures
import json
import math
import os
import subprocess
import sys
import tempfile
import warnings

SETS = [("WordSim-353, all", "WS-353-ALL.tsv"), ("WordSim-353, similarity", "WS-353-SIM.tsv"),
        ("WordSim-353, relatedness", "WS-353-REL.tsv"), ("SimLex-999", "SIMLEX-999.tsv")]

# WordNet's lexicographer files by number, as its lexnames file lists them
# (name and syntactic category); Debian's wordnet-base leaves that file out,
# and nltk's reader needs it.
LEXNAMES = ("adj.all 3, adj.pert 3, adv.all 4, noun.Tops 1, noun.act 1, noun.animal 1, noun.artifact 1, "
            "noun.attribute 1, noun.body 1, noun.cognition 1, noun.communication 1, noun.event 1, noun.feeling 1, "
            "noun.food 1, noun.group 1, noun.location 1, noun.motive 1, noun.object 1, noun.person 1, "
            "noun.phenomenon 1, noun.plant 1, noun.possession 1, noun.process 1, noun.quantity 1, noun.relation 1, "
            "noun.shape 1, noun.state 1, noun.substance 1, noun.time 1, verb.body 2, verb.change 2, "
            "verb.cognition 2, verb.communication 2, verb.competition 2, verb.consumption 2, verb.contact 2, "
            "verb.creation 2, verb.emotion 2, verb.motion 2, verb.perception 2, verb.possession 2, verb.social 2, "
            "verb.stative 2, verb.weather 2, adj.ppl 3")


def read_set(path):
    pairs = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 3:
                sys.exit(f"{path}:{number}: not WORD1 TAB WORD2 TAB SCORE")
            pairs.append((fields[0], fields[1], float(fields[2])))
    return pairs


def ranks(values):
    """Ranks from 1, ties given the mean of their ranks."""
    order = sorted(range(len(values)), key=lambda i: values[i])
    out = [0.0] * len(values)
    i = 0
    while i < len(order):
        j = i
        while j + 1 < len(order) and values[order[j + 1]] == values[order[i]]:
            j += 1
        for k in range(i, j + 1):
            out[order[k]] = (i + j) / 2 + 1
        i = j + 1
    return out


def pearson(x, y):
    n = len(x)
    mx, my = sum(x) / n, sum(y) / n
    sxy = sum((a - mx) * (b - my) for a, b in zip(x, y))
    sxx = sum((a - mx) ** 2 for a in x)
    syy = sum((b - my) ** 2 for b in y)
    return sxy / math.sqrt(sxx * syy) if sxx > 0 and syy > 0 else float("nan")


def thes_score(thes, database, a, b):
    """The score of `thes --related`, None when it gives none."""
    run = subprocess.run([thes, "--db", database, "--json", "--no-pager", "--related", a, b],
                         capture_output=True, text=True)
    if run.returncode not in (0, 1):
        sys.exit(f"thes --related {a} {b} failed ({run.returncode}): {run.stderr.strip()}")
    related = json.loads(run.stdout)["related"]
    return float(related["score"]) if related["found"] else None


def wordnet_reader():
    """nltk's reader over Debian's WordNet 3.0, in a folder of links with the lexnames file added."""
    # nltk warns that this WordNet has no multilingual data, which no measure here uses.
    warnings.filterwarnings("ignore", message="The multilingual functions")
    try:
        from nltk.corpus.reader.wordnet import WordNetCorpusReader
    except ImportError:
        sys.exit("relatedness.py: no nltk (Debian: apt-get install python3-nltk; tools/packages bench)")
    source = "/usr/share/wordnet"
    if not os.path.exists(os.path.join(source, "data.noun")):
        sys.exit("relatedness.py: no WordNet data in /usr/share/wordnet (Debian: apt-get install wordnet-base)")
    folder = tempfile.mkdtemp(prefix="wordnet-")
    for name in os.listdir(source):
        os.symlink(os.path.join(source, name), os.path.join(folder, name))
    with open(os.path.join(folder, "lexnames"), "w") as f:
        for number, entry in enumerate(LEXNAMES.split(", ")):
            name, category = entry.split()
            f.write(f"{number:02d}\t{name}\t{category}\n")
    return WordNetCorpusReader(folder, None), folder


def wordnet_scores(wn, a, b):
    """Path and Wu-Palmer similarity of the best pair of senses of the same part of speech."""
    def senses(word):
        by_pos = {}
        for s in wn.synsets(word.replace(" ", "_")):
            by_pos.setdefault("a" if s.pos() == "s" else s.pos(), []).append(s)
        return by_pos
    first, second = senses(a), senses(b)
    best_path = best_wup = None
    for pos in first.keys() & second.keys():
        for x in first[pos]:
            for y in second[pos]:
                path, wup = x.path_similarity(y), x.wup_similarity(y)
                if path is not None and (best_path is None or path > best_path):
                    best_path = path
                if wup is not None and (best_wup is None or wup > best_wup):
                    best_wup = wup
    return best_path, best_wup


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: relatedness.py THES DATABASE DATA_DIR")
    thes, database, data = sys.argv[1:]
    sets = [(name, read_set(os.path.join(data, file))) for name, file in SETS]
    pairs = sorted({(a, b) for _, rows in sets for a, b, _ in rows})
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        ours = dict(zip(pairs, pool.map(lambda p: thes_score(thes, database, *p), pairs)))
    wn, folder = wordnet_reader()
    try:
        theirs = {p: wordnet_scores(wn, *p) for p in pairs}
    finally:
        for name in os.listdir(folder):
            os.unlink(os.path.join(folder, name))
        os.rmdir(folder)

    measures = [("thes --related", lambda p: ours[p]), ("WordNet path", lambda p: theirs[p][0]),
                ("WordNet Wu-Palmer", lambda p: theirs[p][1])]
    print("Pearson's r and Spearman's rho over all pairs (a pair not scored counted 0), "
          "and the pairs scored; for thes the distinct scores")
    print(f"{'set':<26}{'measure':<20}{'Pearson':>8}{'Spearman':>10}{'scored':>14}{'distinct':>10}")
    for name, rows in sets:
        human = [score for _, _, score in rows]
        for label, score_of in measures:
            scores = [score_of((a, b)) for a, b, _ in rows]
            values = [s if s is not None else 0.0 for s in scores]
            scored = sum(s is not None for s in scores)
            r, rho = pearson(values, human), pearson(ranks(values), ranks(human))
            distinct = f"{len(set(values)):>10}" if label.startswith("thes") else ""
            print(f"{name:<26}{label:<20}{r:>8.3f}{rho:>10.3f}{f'{scored} of {len(rows)}':>14}{distinct}")


if __name__ == "__main__":
    main()
