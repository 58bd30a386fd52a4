// What the book says besides its words, on a page: usage labels as small
// tags ("obs.", whose title and accessible name are "obsolete"), cross
// references as links to the head and the paragraph they name ("see #494
// Truth"); and the reader's choice to hide obsolete words, which every
// address on the pages keeps ("?modern=1"), so that it holds from page to
// page, with or without JavaScript.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "thes_data.h"

namespace thes::web {

// The choice for the pages that this thread writes while it lives: set
// for each request by the site, read by the addresses below.
class Hiding_obsolete {
public:
    explicit Hiding_obsolete(bool hide);
    ~Hiding_obsolete();
    Hiding_obsolete(const Hiding_obsolete&) = delete;
    Hiding_obsolete& operator=(const Hiding_obsolete&) = delete;

private:
    bool before_;
};
bool hiding_obsolete();

// The query parameter of the choice, and `address` with it kept (before
// any "#") when obsolete words are hidden: word_address, head_address and
// node_address (pages.h) give every address so.
constexpr const char* modern_parameter = "modern";
std::string kept(std::string address);

// The switch: a form that asks for the page at `path` (decoded) with
// `params` (those of the page, but the choice) and the choice turned; a
// script submits it as soon as it is turned, and without one its button
// does.
std::string obsolete_switch(const std::string& path, const std::vector<std::pair<std::string, std::string>>& params);

// A label as a tag.
std::string label_tag(const Word_label& label);
// A reference as the text shows it ("(see #494 Truth: truth)") with the
// head or paragraph linked; "" for one that the converter could not read.
// `head` is the number of the head whose group holds it.
std::string reference_html(const Reference& reference, const std::string& head);
// The id of the first group of a part of speech on a head's page, which a
// reference to that part of speech names.
std::string paragraph_id(const std::string& head, const std::string& pos);

}  // namespace thes::web
