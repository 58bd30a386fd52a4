// The views of lookups by word: where a word stands (`places`, over
// `place_ids`, which names the objects by id), the headings above each head
// (`head_levels`) and how closely two words are related (`relatedness`).
// They find a word by its lookup key (lookup_key.h), through the index of
// keys: "WHERE key = 'love'" finds "Love", "love" and "love|".
//
// Relatedness counts edges in the tree of the thesaurus: the top, each
// class and heading, head, part of speech (paragraph), group, segment.
// Two places meet at their deepest common node; their distance is the
// number of edges from each segment up to it, added, and the score is
// 20 - distance: 20 for one segment, 18 for one group, 16 for one part of
// speech, 14 for one head, less under headings; 20 is twice the ten edges
// from a segment of the deepest heads of the 1911 e-text (six headings) to
// the top, so that places meeting only at the top would score 0, and 0 is
// what places that share no heading score (at least 1 where they share
// one). The closest pair of places decides: "ORDER BY score DESC LIMIT 1".
//
// The headings above a head are the `Ndx` statements that name it, the
// nearest first; two heads share the headings above their deepest common
// one, so that one is the meeting place and its distance from each head is
// that head's count of headings less the shared ones, plus one. (A
// heading is found among the few headings of a head, never through the
// statements of the heading, which name every head under it: hence the
// "+" that keeps SQLite from that index.)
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

CREATE VIEW relatedness AS
SELECT key1, key2, word1, word2, seq1, seq2,
       CASE WHEN meets = 'heading' THEN max(1, 20 - 8 - levels1 - levels2 + 2 * shared)
            WHEN meets IS NOT NULL THEN 20 - distance ELSE 0 END AS score,
       meets, o.name AS place
FROM (
    SELECT key1, key2, word1, word2, seq1, seq2, distance, levels1, levels2, shared,
           CASE WHEN distance < 8 THEN meets WHEN shared > 0 THEN 'heading' END AS meets,
           CASE WHEN distance < 8 THEN place_id ELSE heading_id END AS place_id
    FROM (
        SELECT a.key AS key1, b.key AS key2, a.word AS word1, b.word AS word2, a.seq AS seq1, b.seq AS seq2,
               CASE WHEN a.segment_id = b.segment_id THEN 0 WHEN a.group_id = b.group_id THEN 2
                    WHEN a.paragraph_id = b.paragraph_id THEN 4 WHEN a.head_id = b.head_id THEN 6
                    ELSE 8 END AS distance,
               CASE WHEN a.segment_id = b.segment_id THEN 'segment' WHEN a.group_id = b.group_id THEN 'group'
                    WHEN a.paragraph_id = b.paragraph_id THEN 'part of speech' ELSE 'head' END AS meets,
               CASE WHEN a.segment_id = b.segment_id THEN a.segment_id WHEN a.group_id = b.group_id THEN a.group_id
                    WHEN a.paragraph_id = b.paragraph_id THEN a.paragraph_id ELSE a.head_id END AS place_id,
               CASE WHEN a.head_id <> b.head_id THEN
                   (SELECT count(*) FROM statements WHERE link <> 'In' AND link = 'Ndx' AND arg2_object = a.head_id) END AS levels1,
               CASE WHEN a.head_id <> b.head_id THEN
                   (SELECT count(*) FROM statements WHERE link <> 'In' AND link = 'Ndx' AND arg2_object = b.head_id) END AS levels2,
               CASE WHEN a.head_id <> b.head_id THEN
                   (SELECT count(*) FROM statements AS u JOIN statements AS v
                    ON v.link <> 'In' AND v.link = 'Ndx' AND v.arg2_object = b.head_id AND +v.arg1_object = +u.arg1_object
                    WHERE u.link <> 'In' AND u.link = 'Ndx' AND u.arg2_object = a.head_id) END AS shared,
               CASE WHEN a.head_id <> b.head_id THEN
                   (SELECT u.arg1_object FROM statements AS u JOIN statements AS v
                    ON v.link <> 'In' AND v.link = 'Ndx' AND v.arg2_object = b.head_id AND +v.arg1_object = +u.arg1_object
                    WHERE u.link <> 'In' AND u.link = 'Ndx' AND u.arg2_object = a.head_id ORDER BY u.id LIMIT 1) END AS heading_id
        FROM place_ids AS a
        JOIN place_ids AS b)) AS pair
LEFT JOIN objects AS o ON o.id = pair.place_id;
)sql";

}  // namespace qz
