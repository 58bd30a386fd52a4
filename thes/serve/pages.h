// The site's pages, as HTML: each built from the answer that the command
// gives for the same request (thes_request.h), so that a word's page
// shows what `thes WORD` prints, in the same order, a head's page what
// `thes --head N` prints, a relatedness page what `thes --related A B`
// or `thes --choose A OPTION...` prints, a miss its suggestions. Every text is escaped where it lands
// (html.h); every word is a link to its own page. The pages work without
// JavaScript: the search box is a form.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "thes_book.h"
#include "thes_request.h"

namespace thes::web {

// A whole page: the title, the text of the search box, the main part,
// the address of the same answer as JSON ("" for none), and what stands
// above the main part (the switch of obsolete words, notes.h).
std::string page(const std::string& title, const std::string& typed, const std::string& main,
                 const std::string& json_address, const std::string& controls = "");

// The address of a word's, head's or node's page: /word/WORD, or
// /word?w=WORD for a word that no path can carry ("." and "..", one with a
// segment "." or "..", a backslash); each with the reader's choice of
// obsolete words kept (notes.h).
std::string word_address(const std::string& word);
std::string head_address(const std::string& number);
std::string node_address(std::size_t node);

// The main part of each page.
std::string word_main(const Answer& answer, const Book& book);
// The relatedness form and its answer: of two words, or of a synonym
// question (the second field holds options separated by commas).
std::string related_main(const Answer* answer, const std::string& a, const std::string& b, const Book& book);
// The options of a synonym question as typed in the second field: split
// at commas, blanks around each left out; fewer than two when it is none.
std::vector<std::string> question_options(const std::string& b);
std::string head_main(const Answer& answer, const Book& book, std::optional<std::size_t> at,
                      const Answer* opposite);
std::string browse_main(const Book& book, std::size_t node);
std::string home_main(const Book& book);
// A short page for what cannot be served: "Not found", "Bad request", ...
std::string error_main(int status, const std::string& why);

// A group: its label, then its segments, words as links, each followed by
// its labels and references (notes.h); `marked` says which segments are
// between marks, `keys` which words are highlighted; `head` is the number
// of its head, `id` the group's id on the page ("" for none).
std::string group_html(const Group& group, const std::vector<bool>& marked, const std::vector<std::string>& keys,
                       const std::string& head, const std::string& id = "");

// A head's path of headings as links to the book's nodes.
std::string path_links(const Book& book, const Head& head);

}  // namespace thes::web
