// The tables, indexes and views of the database.
//
// Indexes: those of statements are kept up to date row by row, while the
// files are still being read and SQLite has time to spare; the three of
// objects (by name, by holder, by lookup key) are built once the rows are
// in (row by row, their scattered keys would cost more than one sort). Frequencies are stored dictionary
// by dictionary in the order of their rank, so that their ids give that
// order without an index of its own.
//
// Positions: every line of a load has a position, counted across the files
// in the order they are loaded; it is the id of a statement and the `seq` of
// an object's declaration, so "ORDER BY seq" gives the order of the files.
// Objects of the classes Parag, Group and Segm know the object that holds
// them (`parent_id`: head, paragraph, group), which the views walk. Words
// and phrases have a lookup key (`key`, lookup_key.h); every view that
// takes a word has it too.
//
// The 106,000 "In" statements of the word index are half of all statements
// and no view looks them up by argument, so the argument indexes leave them
// out; a lookup that should use one says "link <> 'In'" in so many words,
// which is how SQLite knows that the partial index serves it.
#include "qz_schema.h"

namespace qz {

// Holds the SQL of the database in three scripts. tables_sql must run before any row is written,
// indexes_sql once the rows are in, and views_sql defines the queries that read them. The data
// hangs together by ids: a statement points to objects through its argument columns, an object to
// its holder through parent_id, and both to the file they come from. The views follow these links
// and cut the short name of a paragraph, group or segment out of its full name.
const char* const tables_sql = R"sql(
CREATE TABLE files(
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    lines INTEGER NOT NULL);
CREATE TABLE classes(
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    genlk TEXT,
    file_id INTEGER NOT NULL REFERENCES files,
    line INTEGER NOT NULL);
CREATE TABLE class_members(
    class_id INTEGER NOT NULL REFERENCES classes,
    position INTEGER NOT NULL,
    link TEXT NOT NULL,
    role TEXT NOT NULL);
CREATE TABLE links(
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    file_id INTEGER NOT NULL REFERENCES files,
    line INTEGER NOT NULL);
CREATE TABLE link_roles(
    link_id INTEGER NOT NULL REFERENCES links,
    position INTEGER NOT NULL,
    role TEXT NOT NULL,
    type TEXT NOT NULL,
    class TEXT);
CREATE TABLE categories(
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    file_id INTEGER NOT NULL REFERENCES files,
    line INTEGER NOT NULL);
CREATE TABLE category_members(
    category TEXT NOT NULL,
    member TEXT NOT NULL,
    file_id INTEGER NOT NULL REFERENCES files,
    line INTEGER NOT NULL);
CREATE TABLE objects(
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    class TEXT NOT NULL,
    parent_id INTEGER REFERENCES objects,
    seq INTEGER,
    file_id INTEGER REFERENCES files,
    line INTEGER,
    key TEXT);
CREATE TABLE statements(
    id INTEGER PRIMARY KEY,
    file_id INTEGER NOT NULL REFERENCES files,
    line INTEGER NOT NULL,
    indent INTEGER NOT NULL,
    link TEXT NOT NULL,
    arg1_object INTEGER REFERENCES objects,
    arg1_text TEXT,
    arg2_object INTEGER REFERENCES objects,
    arg2_text TEXT,
    arg3_object INTEGER REFERENCES objects,
    arg3_text TEXT);
CREATE TABLE frequencies(
    id INTEGER PRIMARY KEY,
    dictionary TEXT NOT NULL,
    rank INTEGER NOT NULL,
    key TEXT NOT NULL,
    count INTEGER,
    position INTEGER NOT NULL,
    file_id INTEGER NOT NULL REFERENCES files,
    line INTEGER NOT NULL);
CREATE TABLE findings(
    id INTEGER PRIMARY KEY,
    kind TEXT NOT NULL,
    file TEXT NOT NULL,
    line INTEGER,
    text TEXT NOT NULL,
    detail TEXT NOT NULL);
CREATE TABLE loaded(
    file TEXT NOT NULL,
    what TEXT NOT NULL,
    name TEXT NOT NULL,
    count INTEGER);
CREATE TABLE key_list(
    id INTEGER PRIMARY KEY,
    keys TEXT NOT NULL);
CREATE TABLE segment_refs(
    id INTEGER PRIMARY KEY,
    segment_id INTEGER NOT NULL REFERENCES objects,
    word_seq INTEGER REFERENCES statements,
    kind TEXT NOT NULL,
    target TEXT NOT NULL,
    target_id INTEGER REFERENCES objects,
    gloss TEXT,
    file_id INTEGER NOT NULL REFERENCES files,
    line INTEGER NOT NULL,
    group_id INTEGER NOT NULL REFERENCES objects,
    words_before INTEGER NOT NULL);
CREATE TABLE word_labels(
    id INTEGER PRIMARY KEY,
    statement_id INTEGER NOT NULL REFERENCES statements,
    word_id INTEGER NOT NULL REFERENCES objects,
    segment_id INTEGER REFERENCES objects,
    word_seq INTEGER REFERENCES statements,
    label TEXT NOT NULL,
    kind TEXT NOT NULL,
    code TEXT,
    text TEXT NOT NULL,
    group_id INTEGER REFERENCES objects,
    word_number INTEGER);
CREATE TABLE meeting_odds(
    level TEXT PRIMARY KEY,
    odds REAL NOT NULL);
CREATE INDEX statements_by_number ON statements(arg2_text) WHERE link = 'Ref';
CREATE INDEX statements_cross_refs ON statements(id) WHERE link = 'Rel';
CREATE INDEX statements_by_arg1 ON statements(arg1_object) WHERE link <> 'In';
CREATE INDEX statements_by_arg2 ON statements(arg2_object) WHERE link <> 'In';
)sql";

// objects_by_name is also a check: two objects with the same name and class make the script fail,
// while the same name in two classes is allowed. The indexes on parent_id, key, target_id and
// group_id that leave out NULL still serve a lookup by "=", since that can never match NULL.
// frequencies_by_key helps only a comparison made with COLLATE NOCASE, because the column itself
// compares byte by byte; NOCASE folds just the ASCII letters. No statement says IF NOT EXISTS, so
// the script can run only once on a database.
const char* const indexes_sql = R"sql(
CREATE UNIQUE INDEX objects_by_name ON objects(name, class);
CREATE INDEX objects_by_parent ON objects(parent_id) WHERE parent_id IS NOT NULL;
CREATE INDEX objects_by_key ON objects(key) WHERE key IS NOT NULL;
CREATE INDEX frequencies_by_key ON frequencies(key COLLATE NOCASE);
CREATE INDEX segment_refs_by_segment ON segment_refs(segment_id);
CREATE INDEX segment_refs_by_target ON segment_refs(target_id) WHERE target_id IS NOT NULL;
CREATE INDEX segment_refs_by_group ON segment_refs(group_id);
CREATE INDEX word_labels_by_group ON word_labels(group_id) WHERE group_id IS NOT NULL;
CREATE INDEX word_labels_by_word ON word_labels(word_id);
)sql";

// The full name of an object begins with its holder's name and one separator, so substr(name,
// length(holder) + 2) gives the short name: under 'Air.317' (7 characters), 'Air.317\N' is read
// from character 9 and gives 'N'. `heads` splits a number off the end in the same way: for '317'
// it compares the last 4 characters with '.317' and keeps the first 3, 'Air'; a name that does not
// end so is kept whole. `labels` drops the last character of the class to get the part of speech,
// except for the empty word, which shows its class whole.
const char* const views_sql = R"sql(
CREATE VIEW heads AS
SELECT h.name AS head,
       s.arg2_text AS number,
       CASE WHEN substr(h.name, -length(s.arg2_text) - 1) = '.' || s.arg2_text
            THEN substr(h.name, 1, length(h.name) - length(s.arg2_text) - 1)
            ELSE h.name END AS names,
       f.name AS file, s.line AS line, s.id AS seq
FROM statements AS s
JOIN objects AS h ON h.id = s.arg1_object
JOIN files AS f ON f.id = s.file_id
WHERE s.link <> 'In' AND s.link = 'Ref';

CREATE VIEW synonyms AS
SELECT w.name AS word, w.class AS word_class, h.name AS head, s.link AS pos,
       substr(g.name, length(p.name) + 2) AS grp,
       coalesce(substr(sg.name, length(g.name) + 2), sg.name) AS segment,
       (SELECT coalesce(group_concat(name, ', '), '') FROM (
            SELECT o.name AS name, min(t.id) AS first FROM statements AS t JOIN objects AS o ON o.id = t.arg2_object
            WHERE t.arg1_object = s.arg1_object AND t.link <> 'In' AND t.link = s.link
              AND coalesce(o.key, o.name) IS NOT coalesce(w.key, w.name)
            GROUP BY coalesce(o.key, o.name) ORDER BY first)) AS other_words,
       f.name AS file, s.line AS line, s.id AS seq, w.key AS key,
       (SELECT coalesce(group_concat(name, ', '), '') FROM (
            SELECT o.name AS name, min(t.id) AS first FROM objects AS other
            JOIN statements AS t ON t.arg1_object = other.id AND t.link <> 'In' AND t.link = s.link
            JOIN objects AS o ON o.id = t.arg2_object
            WHERE other.parent_id = sg.parent_id AND other.id <> sg.id
              AND coalesce(o.key, o.name) IS NOT coalesce(w.key, w.name)
              AND coalesce(o.key, o.name) NOT IN (
                  SELECT coalesce(x.key, x.name) FROM statements AS u JOIN objects AS x ON x.id = u.arg2_object
                  WHERE u.arg1_object = s.arg1_object AND u.link <> 'In' AND u.link = s.link)
            GROUP BY coalesce(o.key, o.name) ORDER BY first)) AS group_words
FROM objects AS w
JOIN statements AS s ON s.arg2_object = w.id AND s.link <> 'In'
JOIN objects AS sg ON sg.id = s.arg1_object AND sg.class = 'Segm'
LEFT JOIN objects AS g ON g.id = sg.parent_id
LEFT JOIN objects AS p ON p.id = g.parent_id
LEFT JOIN objects AS h ON h.id = p.parent_id
JOIN files AS f ON f.id = s.file_id
WHERE s.link IN ('N', 'V', 'Adj', 'Adv', 'Int', 'Phr');

CREATE VIEW entry AS
SELECT head, seq, 'names' AS kind, names AS text FROM heads
UNION ALL
SELECT head, seq, 'number', number FROM heads
UNION ALL
SELECT h.name, s.id, CASE s.link WHEN 'Desc' THEN 'description' ELSE 'cross reference' END,
       CASE s.link WHEN 'Desc' THEN s.arg2_text ELSE s.arg2_text || ' ' || coalesce(s.arg3_text, '') END
FROM objects AS h JOIN statements AS s ON s.arg1_object = h.id AND s.link <> 'In' AND s.link IN ('Desc', 'Rel')
WHERE h.class = 'Head'
UNION ALL
SELECT h.name, p.seq, 'paragraph', substr(p.name, length(h.name) + 2)
FROM objects AS h JOIN objects AS p ON p.parent_id = h.id
WHERE h.class = 'Head'
UNION ALL
SELECT h.name, g.seq, 'group', substr(g.name, length(p.name) + 2)
FROM objects AS h JOIN objects AS p ON p.parent_id = h.id JOIN objects AS g ON g.parent_id = p.id
WHERE h.class = 'Head'
UNION ALL
SELECT h.name, sg.seq, 'segment', substr(sg.name, length(g.name) + 2)
FROM objects AS h JOIN objects AS p ON p.parent_id = h.id JOIN objects AS g ON g.parent_id = p.id
JOIN objects AS sg ON sg.parent_id = g.id
WHERE h.class = 'Head'
UNION ALL
SELECT h.name, s.id, 'word', w.name
FROM objects AS h JOIN objects AS p ON p.parent_id = h.id JOIN objects AS g ON g.parent_id = p.id
JOIN objects AS sg ON sg.parent_id = g.id
JOIN statements AS s ON s.arg1_object = sg.id AND s.link <> 'In' AND s.link IN ('N', 'V', 'Adj', 'Adv', 'Int', 'Phr')
JOIN objects AS w ON w.id = s.arg2_object
WHERE h.class = 'Head';

CREATE VIEW head_place AS
SELECT h.name AS head, p.name AS heading, s.id AS seq
FROM objects AS h
JOIN statements AS s ON s.arg2_object = h.id AND s.link <> 'In' AND s.link = 'Ndx'
JOIN objects AS p ON p.id = s.arg1_object
WHERE h.class = 'Head';

CREATE VIEW heads_under AS
SELECT p.name AS heading, h.name AS head, n.arg2_text AS number, s.id AS seq
FROM objects AS p
JOIN statements AS s ON s.arg1_object = p.id AND s.link <> 'In' AND s.link = 'Ndx'
JOIN objects AS h ON h.id = s.arg2_object AND h.class = 'Head'
LEFT JOIN statements AS n ON n.arg1_object = h.id AND n.link <> 'In' AND n.link = 'Ref'
WHERE p.class = 'Partition';

CREATE VIEW cross_refs AS
SELECT h.name AS head, s.arg2_text AS reference, s.arg3_text AS number, t.name AS target,
       f.name AS file, s.line AS line, s.id AS seq
FROM statements AS s
JOIN objects AS h ON h.id = s.arg1_object
JOIN files AS f ON f.id = s.file_id
LEFT JOIN statements AS n ON n.link = 'Ref' AND n.arg2_text = s.arg3_text
LEFT JOIN objects AS t ON t.id = n.arg1_object
WHERE s.link = 'Rel';

CREATE VIEW remarks AS
SELECT h.name AS head, NULL AS segment, NULL AS word, NULL AS word_class,
       CASE s.link WHEN 'Desc' THEN 'description' ELSE 'remark' END AS kind, s.arg2_text AS text,
       f.name AS file, s.line AS line, s.id AS seq, NULL AS key
FROM objects AS h
JOIN statements AS s ON s.arg1_object = h.id AND s.link <> 'In' AND s.link IN ('Desc', 'Rem2')
JOIN files AS f ON f.id = s.file_id
WHERE h.class = 'Head'
UNION ALL
SELECT h.name, sg.name, NULL, NULL, 'remark', s.arg2_text, f.name, s.line, s.id, NULL
FROM objects AS h JOIN objects AS p ON p.parent_id = h.id JOIN objects AS g ON g.parent_id = p.id
JOIN objects AS sg ON sg.parent_id = g.id
JOIN statements AS s ON s.arg1_object = sg.id AND s.link <> 'In' AND s.link = 'Rem2'
JOIN files AS f ON f.id = s.file_id
WHERE h.class = 'Head'
UNION ALL
SELECT NULL, NULL, w.name, w.class, 'source', s.arg2_text, f.name, s.line, s.id, w.key
FROM objects AS w
JOIN statements AS s ON s.arg1_object = w.id AND s.link <> 'In' AND s.link = 'Source'
JOIN files AS f ON f.id = s.file_id;

CREATE VIEW refs AS
SELECT h.name AS head, substr(p.name, length(h.name) + 2) AS pos, substr(g.name, length(p.name) + 2) AS grp,
       substr(sg.name, length(g.name) + 2) AS segment, r.kind AS kind, r.target AS target,
       CASE r.kind WHEN 'head' THEN t.name
                   WHEN 'part of speech' THEN (
                       SELECT h.name FROM objects AS q
                       WHERE q.parent_id = h.id AND q.name = h.name || '\' ||
                             CASE r.target WHEN 'n' THEN 'N' WHEN 'v' THEN 'V' WHEN 'adj' THEN 'Adj'
                                           WHEN 'adv' THEN 'Adv' END) END AS target_head,
       r.gloss AS gloss, f.name AS file, r.line AS line
FROM segment_refs AS r
JOIN objects AS sg ON sg.id = r.segment_id
JOIN objects AS g ON g.id = sg.parent_id
JOIN objects AS p ON p.id = g.parent_id
JOIN objects AS h ON h.id = p.parent_id
LEFT JOIN objects AS t ON t.id = r.target_id
JOIN files AS f ON f.id = r.file_id;

CREATE VIEW labels AS
SELECT w.key AS key, w.name AS word,
       CASE WHEN w.name = '' THEN w.class ELSE substr(w.class, 1, length(w.class) - 1) END AS pos,
       l.label AS label, l.kind AS kind, l.code AS code, l.text AS text
FROM word_labels AS l JOIN objects AS w ON w.id = l.word_id;

CREATE VIEW most_frequent AS
SELECT dictionary, rank, key, count FROM frequencies
ORDER BY id;
)sql";

}  // namespace qz
