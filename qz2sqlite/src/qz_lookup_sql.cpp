// The views of lookups by word: where a word stands (`places`, over
// `place_ids`, which names the objects by id), the headings above each head
// (`head_levels`) and how closely two words are related (`relatedness`,
// with the class of a head by its number, `head_classes`, and the heads
// whose segments refer to a head, `segment_heads`).
// They find a word by its lookup key (lookup_key.h), through the index of
// keys: "WHERE key = 'love'" finds "Love", "love" and "love|".
//
// Relatedness scores each pair of places of two words by the kind of
// level where they meet: one segment 18, one group 16, one part of
// speech (paragraph) 14, one head 12; under a common heading by its kind,
// as its name gives it: a group of heads 10 (any heading but those
// below), a numbered sub-heading ("2. SENSATION") 8, a section 6, a
// division 4, a class 2; nowhere 0. A head with no class heading above
// it counts under the class of its number (the e-text has no heading for
// class I: 1 to 179, and II from 180, III from 316, IV from 450, V from
// 600, VI from 820). Two places of different heads that meet lower than
// a group of heads meet at 10 where the book links their heads: a cross
// reference from a segment of the one to the other (`segment_refs`), or
// the two marked as opposites ("opp", a Rel statement). The closest pair
// decides: "ORDER BY score DESC, seq1, seq2 LIMIT 1". Beside the score,
// `odds`: the odds that two places drawn at random meet at that level or
// closer (the table meeting_odds; null where they meet nowhere). (thes
// finds the same closest pair, and more opposites, by their names; its
// score weighs the meeting against those odds and the places of the two
// words, and adds how often the two meet at that level: thes.md.)
//
// The headings above a head are the `Ndx` statements that name it, the
// nearest first; two heads meet at the first heading of the one that the
// other has too. (A heading is found among the few headings of a head,
// never through the statements of the heading, which name every head
// under it: hence the "+" that keeps SQLite from that index.)
#include "qz_schema.h"

namespace qz {

const char* const lookup_views_sql = R"sql(
CREATE VIEW head_levels AS
SELECT n.arg2_object AS head_id, n.arg1_object AS heading_id,
       (SELECT count(*) FROM statements AS m
        WHERE m.link <> 'In' AND m.link = 'Ndx' AND m.arg2_object = n.arg2_object AND m.id <= n.id) AS up
FROM statements AS n
WHERE n.link <> 'In' AND n.link = 'Ndx';

CREATE VIEW place_ids AS
SELECT w.key AS key, w.name AS word, w.class AS word_class, s.link AS pos, s.id AS seq,
       sg.id AS segment_id, g.id AS group_id, p.id AS paragraph_id, h.id AS head_id
FROM objects AS w
JOIN statements AS s ON s.arg2_object = w.id AND s.link <> 'In'
JOIN objects AS sg ON sg.id = s.arg1_object AND sg.class = 'Segm'
JOIN objects AS g ON g.id = sg.parent_id
JOIN objects AS p ON p.id = g.parent_id
JOIN objects AS h ON h.id = p.parent_id
WHERE w.key IS NOT NULL AND s.link IN ('N', 'V', 'Adj', 'Adv', 'Int', 'Phr');

CREATE VIEW places AS
SELECT x.key AS key, x.word AS word, x.word_class AS word_class, h.name AS head, n.arg2_text AS number,
       CASE WHEN substr(h.name, -length(n.arg2_text) - 1) = '.' || n.arg2_text
            THEN substr(h.name, 1, length(h.name) - length(n.arg2_text) - 1)
            ELSE h.name END AS names,
       x.pos AS pos, substr(g.name, length(p.name) + 2) AS grp, substr(sg.name, length(g.name) + 2) AS segment,
       (SELECT group_concat(name, ' > ') FROM (
            SELECT o.name AS name FROM statements AS m JOIN objects AS o ON o.id = m.arg1_object
            WHERE m.link <> 'In' AND m.link = 'Ndx' AND m.arg2_object = x.head_id ORDER BY m.id DESC)) AS path,
       x.seq AS seq
FROM place_ids AS x
JOIN objects AS sg ON sg.id = x.segment_id
JOIN objects AS g ON g.id = x.group_id
JOIN objects AS p ON p.id = x.paragraph_id
JOIN objects AS h ON h.id = x.head_id
LEFT JOIN statements AS n ON n.arg1_object = x.head_id AND n.link <> 'In' AND n.link = 'Ref';

CREATE VIEW head_classes AS
SELECT n.arg1_object AS head_id,
       CASE WHEN EXISTS (SELECT 1 FROM statements AS m JOIN objects AS o ON o.id = m.arg1_object
                         WHERE m.link <> 'In' AND m.link = 'Ndx' AND m.arg2_object = n.arg1_object
                           AND ltrim(o.name, ' ') LIKE 'CLASS %') THEN 0
            WHEN CAST(n.arg2_text AS INTEGER) BETWEEN 1 AND 179 THEN 1
            WHEN CAST(n.arg2_text AS INTEGER) BETWEEN 180 AND 315 THEN 2
            WHEN CAST(n.arg2_text AS INTEGER) BETWEEN 316 AND 449 THEN 3
            WHEN CAST(n.arg2_text AS INTEGER) BETWEEN 450 AND 599 THEN 4
            WHEN CAST(n.arg2_text AS INTEGER) BETWEEN 600 AND 819 THEN 5
            WHEN CAST(n.arg2_text AS INTEGER) BETWEEN 820 AND 1000 THEN 6 ELSE 0 END AS class
FROM statements AS n
WHERE n.link <> 'In' AND n.link = 'Ref';

CREATE VIEW segment_heads AS
SELECT r.target_id AS target_id, p.parent_id AS head_id
FROM segment_refs AS r JOIN objects AS sg ON sg.id = r.segment_id
JOIN objects AS g ON g.id = sg.parent_id JOIN objects AS p ON p.id = g.parent_id
WHERE r.kind = 'head';

CREATE VIEW relatedness AS
SELECT key1, key2, word1, word2, seq1, seq2,
       CASE WHEN linked IS NULL THEN level ELSE 10 END AS score,
       coalesce(linked, meets) AS meets,
       (SELECT odds FROM meeting_odds WHERE meeting_odds.level = CASE WHEN linked IS NULL THEN meets ELSE 'group of heads' END) AS odds,
       CASE WHEN linked IS NOT NULL THEN (SELECT name FROM objects WHERE id = CASE WHEN NOT ref12 AND ref21 THEN head2 ELSE head1 END)
            WHEN place_id < 0 THEN 'CLASS ' || rtrim(substr('I  II III IV V  VI ', 3 * (-place_id) - 2, 3))
            ELSE (SELECT name FROM objects WHERE id = place_id) END AS place
FROM (
    SELECT *,
           CASE WHEN ref12 OR ref21 THEN 'cross reference' WHEN opp THEN 'opposites' END AS linked
    FROM (
        SELECT *,
               -- Links between the heads, where they meet lower than a group of heads.
               CASE WHEN level < 10 AND head1 <> head2 THEN
                   EXISTS (SELECT 1 FROM segment_heads WHERE target_id = head2 AND head_id = head1) END AS ref12,
               CASE WHEN level < 10 AND head1 <> head2 THEN
                   EXISTS (SELECT 1 FROM segment_heads WHERE target_id = head1 AND head_id = head2) END AS ref21,
               CASE WHEN level < 10 AND head1 <> head2 THEN
                   EXISTS (SELECT 1 FROM statements AS o JOIN statements AS n ON n.arg1_object = o.arg1_object
                           AND n.link <> 'In' AND n.link = 'Ref'
                           JOIN statements AS m ON m.link = 'Ref' AND m.arg2_text = o.arg3_text
                           WHERE o.link <> 'In' AND o.link = 'Rel' AND o.arg2_text = 'opp'
                             AND ((o.arg1_object = head1 AND m.arg1_object = head2)
                               OR (o.arg1_object = head2 AND m.arg1_object = head1))) END AS opp
        FROM (
            SELECT key1, key2, word1, word2, seq1, seq2, head1, head2,
                   CASE WHEN tree IS NOT NULL THEN tree WHEN heading_id IS NOT NULL THEN
                            CASE kind WHEN 'class' THEN 2 WHEN 'division' THEN 4 WHEN 'section' THEN 6
                                      WHEN 'sub-heading' THEN 8 ELSE 10 END
                        WHEN class1 > 0 AND class1 = class2 THEN 2 ELSE 0 END AS level,
                   CASE WHEN tree = 18 THEN 'segment' WHEN tree = 16 THEN 'group' WHEN tree = 14 THEN 'part of speech'
                        WHEN tree = 12 THEN 'head' WHEN heading_id IS NOT NULL THEN kind
                        WHEN class1 > 0 AND class1 = class2 THEN 'class' END AS meets,
                   CASE WHEN tree IS NOT NULL THEN place_id WHEN heading_id IS NOT NULL THEN heading_id
                        WHEN class1 > 0 AND class1 = class2 THEN -class1 END AS place_id
            FROM (
                SELECT *,
                       -- The kind of the heading, by its name.
                       CASE WHEN heading LIKE 'CLASS %' THEN 'class' WHEN heading LIKE 'DIVISION %' THEN 'division'
                            WHEN heading LIKE 'SECTION %' THEN 'section'
                            WHEN length(heading) > length(ltrim(heading, '0123456789'))
                                 AND substr(ltrim(heading, '0123456789'), 1, 1) = '.' THEN 'sub-heading'
                            ELSE 'group of heads' END AS kind,
                       CASE WHEN tree IS NULL AND heading_id IS NULL THEN
                           (SELECT class FROM head_classes WHERE head_id = head1) END AS class1,
                       CASE WHEN tree IS NULL AND heading_id IS NULL THEN
                           (SELECT class FROM head_classes WHERE head_id = head2) END AS class2
                FROM (
                    SELECT *, ltrim((SELECT name FROM objects WHERE id = heading_id), ' ') AS heading
                    FROM (
                        SELECT a.key AS key1, b.key AS key2, a.word AS word1, b.word AS word2, a.seq AS seq1,
                               b.seq AS seq2, a.head_id AS head1, b.head_id AS head2,
                               CASE WHEN a.segment_id = b.segment_id THEN 18 WHEN a.group_id = b.group_id THEN 16
                                    WHEN a.paragraph_id = b.paragraph_id THEN 14
                                    WHEN a.head_id = b.head_id THEN 12 END AS tree,
                               CASE WHEN a.segment_id = b.segment_id THEN a.segment_id
                                    WHEN a.group_id = b.group_id THEN a.group_id
                                    WHEN a.paragraph_id = b.paragraph_id THEN a.paragraph_id ELSE a.head_id END AS place_id,
                               CASE WHEN a.head_id <> b.head_id THEN
                                   (SELECT u.arg1_object FROM statements AS u JOIN statements AS v
                                    ON v.link <> 'In' AND v.link = 'Ndx' AND v.arg2_object = b.head_id
                                       AND +v.arg1_object = +u.arg1_object
                                    WHERE u.link <> 'In' AND u.link = 'Ndx' AND u.arg2_object = a.head_id
                                    ORDER BY u.id LIMIT 1) END AS heading_id
                        FROM place_ids AS a
                        JOIN place_ids AS b))))));
)sql";

}  // namespace qz
