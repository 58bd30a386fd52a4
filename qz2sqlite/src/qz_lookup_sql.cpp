// The views of lookups by word: where a word stands (`places`), the
// headings above each head (`head_levels`) and how closely two words are
// related (`relatedness`); and `key_list`, every distinct lookup key in
// order in one text, one a line, which `thes` reads in one go to suggest
// keys near a word it does not find. They find a word by its lookup key
// (lookup_key.h), through the index of keys: "WHERE key = 'love'" finds
// "Love", "love" and "love|".
//
// Relatedness counts edges in the tree of the thesaurus: the top, each
// class and heading, head, part of speech (paragraph), group, segment.
// Two places meet at their deepest common node; their distance is the
// number of edges from each segment up to it, added. The score is
// 2 * (the edges from the deepest segment to the top) - distance: the
// same segment scores highest, and two places that share no heading
// score 0, as the deepest places of two classes would. The closest pair
// of places decides: "ORDER BY score DESC LIMIT 1".
#include "qz_schema.h"

namespace qz {

const char* const lookup_views_sql = R"sql(
CREATE TABLE key_list AS
SELECT count(*) AS keys, coalesce(group_concat(key, char(10)), '') AS list FROM (
    SELECT DISTINCT key FROM objects WHERE key IS NOT NULL ORDER BY key);

CREATE VIEW head_levels AS
SELECT n.arg2_object AS head_id, n.arg1_object AS heading_id,
       (SELECT count(*) FROM statements AS m
        WHERE m.link = 'Ndx' AND m.arg2_object = n.arg2_object AND m.id <= n.id) AS up
FROM statements AS n
WHERE n.link = 'Ndx';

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
            WHERE m.link = 'Ndx' AND m.arg2_object = x.head_id ORDER BY m.id DESC)) AS path,
       x.seq AS seq
FROM place_ids AS x
JOIN objects AS sg ON sg.id = x.segment_id
JOIN objects AS g ON g.id = x.group_id
JOIN objects AS p ON p.id = x.paragraph_id
JOIN objects AS h ON h.id = x.head_id
LEFT JOIN statements AS n ON n.arg1_object = x.head_id AND n.link <> 'In' AND n.link = 'Ref';

CREATE VIEW relatedness AS
SELECT a.key AS key1, b.key AS key2, a.word AS word1, b.word AS word2, a.seq AS seq1, b.seq AS seq2,
       CASE WHEN a.segment_id = b.segment_id THEN t.top
            WHEN a.group_id = b.group_id THEN t.top - 2
            WHEN a.paragraph_id = b.paragraph_id THEN t.top - 4
            WHEN a.head_id = b.head_id THEN t.top - 6
            WHEN lb.heading_id IS NOT NULL THEN t.top - 6 - la.up - lb.up
            ELSE 0 END AS score,
       CASE WHEN a.segment_id = b.segment_id THEN 'segment'
            WHEN a.group_id = b.group_id THEN 'group'
            WHEN a.paragraph_id = b.paragraph_id THEN 'part of speech'
            WHEN a.head_id = b.head_id THEN 'head'
            WHEN lb.heading_id IS NOT NULL THEN 'heading' END AS meets,
       o.name AS place
FROM place_ids AS a
JOIN place_ids AS b
JOIN (SELECT 2 * (max(levels) + 4) AS top FROM (
          SELECT count(*) AS levels FROM statements WHERE link = 'Ndx' GROUP BY arg2_object)) AS t
LEFT JOIN head_levels AS la ON a.head_id <> b.head_id AND la.head_id = a.head_id
LEFT JOIN head_levels AS lb ON lb.head_id = b.head_id AND lb.heading_id = la.heading_id
LEFT JOIN objects AS o ON o.id = CASE WHEN a.segment_id = b.segment_id THEN a.segment_id
                                      WHEN a.group_id = b.group_id THEN a.group_id
                                      WHEN a.paragraph_id = b.paragraph_id THEN a.paragraph_id
                                      WHEN a.head_id = b.head_id THEN a.head_id
                                      ELSE lb.heading_id END;
)sql";

}  // namespace qz
