// What `thes` reads from a database that qz2sqlite wrote: the places of a
// word, the groups around them, a head's whole entry, the relatedness of
// two words, and every lookup key (for suggestions).
//
// The database is opened read-only and never created; `open` checks that it
// holds the tables and views of a thesaurus and throws `Not_thesaurus`
// otherwise. Every query is a fixed SQL text of this file; what a person
// typed reaches SQLite only as a bound parameter.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qz {
class Query;
}

namespace thes {

class Not_thesaurus : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Segment {
    std::int64_t id = 0;
    std::string name;  // as stored: the segment's own part of its object name
    std::vector<std::string> words;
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
};

struct Relation {
    int score = 0;
    std::string meets;  // segment, group, part of speech, head, heading, class; "" when they share no class
    std::string place;  // the object where they meet: its name
    Place first, second;
    Head first_head, second_head;
};

// The class ("CLASS I" to "CLASS VI") of a head by its number, as the
// e-text's class headings hold them (180 to 315 are class II, ...; class
// I, which has no heading, 1 to 179); "" for a number outside them.
std::string class_of_head(const std::string& number);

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

    // The places of the words with these lookup keys, by head in order of
    // the e-text; empty when there is none.
    std::vector<Head_places> lookup(const std::vector<std::string>& keys);
    // Whether the word with this lookup key has a place.
    bool has(const std::string& key);
    // The entry of the head with this number; false when there is none.
    bool entry(const std::string& number, Entry& out);
    // The closest pair of places of the two keys; false when either has none.
    bool relation(const std::string& key1, const std::string& key2, Relation& out);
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
