// Statements: each argument resolved to an object or a text, the misfits
// found, the facts the end-of-load checks need gathered, the row written.
//
// How arguments become objects or texts: a reference names the object of
// its name and class; a quoted text is a text; a bare argument is a plain
// text when its role is typed "STR", when its role's type names a class
// that no declaration names (the number of "Ref", the fields of "Rel", the
// text of "Source"), or when there is no role (an undeclared link); it
// names an object otherwise: the object of that name and the role's class,
// or, when there is none, the first object of that name met so far, which
// is then a misfit, or else a new object of the role's class.
#include <algorithm>

#include "qz_load_state.h"

namespace qz {
namespace {

// The links of a word's place in a segment, one per part of speech.
bool is_part_of_speech(std::string_view link) {
    return link == "N" || link == "V" || link == "Adj" || link == "Adv" || link == "Int" || link == "Phr";
}

}  // namespace

void Loader::State::statement() {
    if (!last_link || last_link_name != line.name) {
        const auto found = links.find(line.name);
        last_link = found == links.end() ? nullptr : &found->second;
        last_link_name = std::string(line.name);
    }
    const Link_info* link = last_link;
    if (!link)
        findings.add(Kind::undeclared_link, figures->name, line_number, text,
                     "no declaration of the link " + quoted(line.name) + " comes before this line");
    Bound bound[3];
    for (int i = 0; i < line.count; ++i) bound[i] = resolve(i, link);
    if (link && static_cast<std::size_t>(line.count) != link->roles.size())
        misfit(-1, nullptr,
               decimal(line.count) + " arguments where the link " + quoted(line.name) + " has " +
                   decimal(link->roles.size()) + " roles");
    ++figures->statements;
    count_link(line.name);
    thesaurus_facts(bound);
    rows.statement(seq, here(), line.indent, line.name, bound, line.count);
}

Bound Loader::State::resolve(int i, const Link_info* link) {
    const Argument& arg = line.args[i];
    const Stored_role* role = link && static_cast<std::size_t>(i) < link->roles.size() ? &link->roles[i] : nullptr;
    switch (arg.form) {
        case Arg_form::Quoted:
            if (role && role->form != Type_form::Str) misfit(i, role, "a quoted text where an object is wanted");
            return {0, arg.text};
        case Arg_form::Reference: {
            const Class_id cls = classes.intern(arg.cls);
            const Object_id id = mention(arg.text, cls);
            if (role) check_reference(i, cls, *role);
            return {id, {}};
        }
        case Arg_form::Bare:
            if (!takes_object(role)) return {0, arg.text};
            if (arg.text.empty()) {
                misfit(i, role, "an empty argument where an object is wanted");
                return {0, arg.text};
            }
            return {bare_object(i, arg.text, *role), {}};
    }
    return {};
}

bool Loader::State::takes_object(const Stored_role* role) const {
    return role && role->form != Type_form::Str && classes[role->cls].named();
}

Object_id Loader::State::bare_object(int i, std::string_view name, const Stored_role& role) {
    Object_id id = objects.find(name, role.cls);
    if (id == 0) {
        id = objects.find_name(name);
        if (id != 0)
            misfit(i, &role, "it names the " + classes[objects.cls(id)].name + " " + quoted(name));
        else
            id = objects.find_or_add(name, role.cls);
    }
    note(id);
    return id;
}

void Loader::State::check_reference(int i, Class_id cls, const Stored_role& role) {
    if (role.form == Type_form::Str)
        misfit(i, &role, "an object of the class " + quoted(classes[cls].name) + " where a text is wanted");
    else if (classes[cls].named() && !classes.fits(cls, role.cls))
        misfit(i, &role, "the class " + quoted(classes[cls].name) + " is not " + quoted(classes[role.cls].name) +
                             " nor a member of it");
}

// Most statements name first the object of their class met last (a word
// statement the segment declared just before it), so that one is tried
// before the tables.
Object_id Loader::State::mention(std::string_view name, Class_id cls) {
    const Object_id last = classes[cls].last;
    const Object_id id = last != 0 && objects.name(last) == name ? last : objects.find_or_add(name, cls);
    note(id);
    return id;
}

// Counts a use of the object's class and remembers the object as the last of it.
void Loader::State::note(Object_id id) {
    Class_info& info = classes[objects.cls(id)];
    if (info.uses++ == 0) {
        info.first_use = {file_id, line_number};
        info.first_text = std::string(text);
    }
    info.last = id;
    if (figures->role == File_role::class_file) objects.facts(id).flags |= in_class_file;
}

void Loader::State::misfit(int i, const Stored_role* role, const std::string& what) {
    std::string detail = i < 0 ? std::string() : "argument " + decimal(i + 1);
    if (role) detail += " (role " + quoted(role->name) + ", typed " + role->type + ")";
    if (!detail.empty()) detail += ": ";
    findings.add(Kind::misfit_argument, figures->name, line_number, text, detail + what);
}

void Loader::State::thesaurus_facts(const Bound* bound) {
    const Object_id first = bound[0].object;
    const Object_id second = bound[1].object;
    if (figures->role == File_role::class_file && first && second && objects.cls(first) == segm) {
        objects.facts(first).flags |= has_word;
        if (is_part_of_speech(line.name)) {
            if (segment_places.size() <= first) segment_places.resize(std::max<std::size_t>(first + 1, segment_places.size() * 2), 0);
            ++segment_places[first];
        }
        word_stated(first, second);
        Object_facts& word = objects.facts(second);
        if (!(word.flags & word_key)) word_keys.push_back({second, {file_id, line_number}});
        word.flags |= word_key;
    }
    if (figures->role == File_role::word_index && first && !(objects.facts(first).flags & indexed)) {
        objects.facts(first).flags |= indexed;
        index_keys.push_back({first, {file_id, line_number}});
    }
    if (figures->role == File_role::word_index && second) objects.facts(second).flags |= index_word;
    if (figures->role == File_role::remarks && line.name == source_link && first && line.count == 2 &&
        !bound[1].object)
        source_stated(bound);
    if (line.name == number_link && first && !second) numbered(first, bound[1].text);
    if (line.name == heading_link && first && second) head_headings.emplace_back(second, first);
    if (line.name == cross_ref_link && first)
        cross_refs.push_back({{file_id, line_number},
                              line.count == 3 && !bound[2].object ? std::string(bound[2].text) : std::string(),
                              std::string(text)});
}

void Loader::State::numbered(Object_id head, std::string_view number) {
    head_numbers.emplace_back(head, std::string(number));
    const auto [known, added] = numbers.try_emplace(std::string(number), head, Place{file_id, line_number});
    if (!added && known->second.first != head)
        findings.add(Kind::shared_number, figures->name, line_number, text,
                     "the number " + quoted(number) + " is also the number of " +
                         std::string(objects.name(known->second.first)) + " (" + place_text(known->second.second) +
                         ")");
}

}  // namespace qz
