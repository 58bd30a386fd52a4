// The answers of `thes` as text for people: entries laid out as a printed
// thesaurus lays them out, wrapped to a width, with the looked-up word
// highlighted when asked (on a terminal).
//
// A place shows its group: segments separated by "; ", words by ", ",
// the word's own segment between asterisks. Control bytes of a name are
// shown as \xNN; the number a repeated group title was given ("#2") is
// left out of its label.
#pragma once

#include <string>
#include <vector>

#include "printable.h"
#include "thes_data.h"

namespace thes {

struct Style {
    bool color = false;
    std::size_t width = 78;
};

std::string show_lookup(const std::string& asked, const std::string& key, const std::vector<Head_places>& heads,
                        const Style& style);
std::string show_miss(const std::string& asked, const std::vector<std::string>& suggestions);
std::string show_entry(const Entry& entry, const Style& style);
std::string show_relation(const std::string& asked1, const std::string& asked2, const Relation& relation,
                          const Style& style);

using qz::printable;

}  // namespace thes
