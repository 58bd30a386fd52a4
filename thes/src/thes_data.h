// What `thes` reads from a database that qz2sqlite wrote: the places of a
// word, the groups around them, a head's whole entry, and every lookup key
// (for suggestions); and the statements of fixed SQL texts for the readers
// of the book's tree and of relatedness (related/relatedness.h).
//
// The database is opened read-only and never created, and only when it is
// a regular file (qz_db.h); the constructor checks that it holds the
// tables, views and index that `thes` reads, each of the kind qz2sqlite
// writes (a view where a table belongs could loop for ever), and throws
// `Not_thesaurus` otherwise. Every query is a fixed SQL text of this file;
// what a person typed reaches SQLite only as a bound parameter.
//
// Each request has a budget of `request_steps` steps of SQLite's virtual
// machine, for all its queries together: a query that would go past it
// throws `Over_budget`. A run of the command is one request; the server
// begins one for each request it answers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "qz_db.h"

namespace thes {

class Not_thesaurus : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A usage label of a word at one of its places: "ens [Latin]".
struct Word_label {
    std::string name;  // as shown: "Latin", "obsolete", "U.S.", "Hamlet"
    std::string kind;  // obsolete, language, region, register, field, quotation or note
    std::string code;  // the ISO 639-1 code of a language, else ""
};

// A cross reference of the e-text after a word of a segment: "truth &c.
// 494" sends the reader to head #494, "positiveness &c. adj." to this
// head's adjectives.
struct Reference {
    std::size_t after = 0;  // how many of the segment's words stand before it
    std::string kind;       // "head", "part of speech" or "unread"
    std::string target;     // "494", "604a"; "adj", "v", "n", "adv"; as written when unread
    std::string names;      // the names of the head it names ("Truth"), "" when there is none
    std::string gloss;      // the text in parentheses before the number, "" when none
};

// A request that went past its budget of steps: a database made so that
// a query never ends, or one far larger than any load of the e-text. A
// qz::Db_error too.
using Over_budget = qz::Over_budget;

struct Segment {
    std::int64_t id = 0;
    std::string name;  // as stored: the segment's own part of its object name
    std::vector<std::string> words;
    std::vector<std::vector<Word_label>> labels;  // for each word; empty when no word has one
    std::vector<Reference> refs;                  // in the order of the e-text

    const std::vector<Word_label>& labels_of(std::size_t word) const;
    bool obsolete(std::size_t word) const;
};

// A group with its segments and words in the order of the e-text.
struct Group {
    std::int64_t id = 0;
    std::string pos;    // N, V, Adj, Adv, Int or Phr
    std::string label;  // "1", or a title such as "Science of existence"
    std::vector<Segment> segments;
};

struct Head {
    std::int64_t id = 0;
    std::string name;    // the object name, "Light.420"
    std::string number;  // "420"
    std::string names;   // "Light"
    std::vector<std::string> path;  // the headings above it, from the top down
};

// One place of a word: the group it stands in, and which segment.
struct Place {
    std::string word;  // the word as stored
    std::string key;   // its lookup key
    std::int64_t seq = 0;
    std::int64_t head_id = 0;
    Group group;
    std::size_t segment = 0;  // index in group.segments
};

// The places of one word in one head, in the order of the e-text, and
// why the head stands where it does among the word's heads (thes_rank.h).
struct Head_places {
    Head head;
    std::vector<Place> places;
    std::string rank;     // "name", "places" or "order"
    std::size_t count = 0;  // the places of the word and its phrases in the head's groups
};

struct Entry {
    Head head;
    std::vector<std::string> descriptions;
    std::vector<std::string> cross_refs;  // "opp 100"
    std::vector<Group> groups;
    std::vector<Head> referred_from;      // the heads whose segments refer to it, in the order of the e-text
    bool modern = false;                  // obsolete words were left out (thes_modern.h)
    std::size_t left_out = 0;             // how many
};

// For the readers of the tables: a label of the word of `segment` at
// index `word` (none when it has no such word), and a reference made of a
// row of `segment_refs` (`target_head` the name of the head object it
// names, "" for none).
void add_label(Segment& segment, std::size_t word, Word_label label);
Reference reference(std::size_t after, std::string kind, std::string target, const std::string& target_head,
                    std::string gloss);

// The class ("CLASS I" to "CLASS VI") of a head by its number, as the
// e-text's class headings hold them (180 to 315 are class II, ...; class
// I, which has no heading, 1 to 179); "" for a number outside them.
std::string class_of_head(const std::string& number);
// The same as a number, 1 to 6; 0 for a number outside them.
int class_number(const std::string& number);

// Runs `use` and gives its status; a database at `db` that cannot be read
// (qz::Db_error), is no thesaurus (Not_thesaurus, then `how_to_make`
// follows the message) or runs out of memory is told on standard error in
// the words every program of thes uses, with status 2.
int with_database(const std::string& db, const char* how_to_make, const std::function<int()>& use);

class Thesaurus {
public:
    // Throws qz::Db_error when the file cannot be opened, Not_thesaurus when
    // it is not a database of qz2sqlite with lookup keys.
    explicit Thesaurus(const std::string& path);
    ~Thesaurus();
    Thesaurus(const Thesaurus&) = delete;
    Thesaurus& operator=(const Thesaurus&) = delete;

    // The steps of a request: 50 million, some half a second of a core.
    // On the real e-text's database a word takes about 15 thousand (the
    // most, a word found only in phrases, 25 thousand), the tree of the
    // book that the server reads first 3.1 million, and an export, which
    // reads it all, 7 to 11 million.
    static constexpr std::uint64_t request_steps = 50'000'000;
    // Begins a request: its budget whole again, once for each of `words`
    // when it asks for several (the constructor begins one of one word).
    void begin_request(std::size_t words = 1);
    // No budget from now on: for an export, which reads every row of the
    // tables once, and no view.
    void without_budget();

    // The places of the words with these lookup keys, by head in order of
    // the e-text; empty when there is none.
    std::vector<Head_places> lookup(const std::vector<std::string>& keys);
    // Whether the word with this lookup key has a place.
    bool has(const std::string& key);
    // The entry of the head with this number; false when there is none.
    bool entry(const std::string& number, Entry& out);
    // The place with this number (its statement's id, `seq`) and its head;
    // false when there is none.
    bool place(std::int64_t seq, Place& out, Head& head);
    // How often the word or phrase with this lookup key stands as an entry
    // of the thesaurus: its counts in the frequency dictionary of word keys.
    std::int64_t frequency(const std::string& key);
    // Gives every lookup key of a word with a place, each once, in byte
    // order, to `take`, in rows of keys one a line (as the table key_list
    // holds them, read where they stand); a row is valid only while `take`
    // runs.
    void each_key_row(const std::function<void(std::string_view)>& take);
    // The statement of one of this program's fixed SQL texts, prepared on
    // first use and kept (for the readers of the book's tree, thes_book.h).
    qz::Query& query(const char* sql);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace thes
