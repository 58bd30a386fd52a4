// The load: line forms to rows, names to objects, and the checks.
//
// How arguments become objects or texts: a reference names the object of
// its name and class; a quoted text is a text; a bare argument is a plain
// text when its role is typed "STR", when its role's type names a class
// that no declaration names (the number of "Ref", the fields of "Rel", the
// text of "Source"), or when there is no role (an undeclared link); it
// names an object otherwise: the object of that name and the role's class,
// or, when there is none, the first object of that name met so far, which
// is then a misfit, or else a new object of the role's class.
//
// What holds an object: a declared class whose GENLK link's first role is
// typed with class P has its objects held by objects of class P. A
// declaration's holder is the object of class P met last, when the
// declared name starts with that object's name and a backslash (the
// converter declares a group right after its paragraph, a segment right
// after its group); otherwise the object of class P named by the part of
// the name before its last backslash.
#include "qz_load.h"

#include <algorithm>
#include <map>

#include "cp437.h"
#include "lookup_key.h"
#include "qz_lines.h"
#include "qz_schema.h"

namespace qz {
namespace {

constexpr std::uint64_t progress_every = 1 << 16;

// The names by which the load format speaks of a thesaurus.
constexpr std::string_view number_link = "Ref";      // Ref(head, number)
constexpr std::string_view cross_ref_link = "Rel";   // Rel(head, word, number)
constexpr std::string_view segment_class = "Segm";
constexpr std::string_view group_class = "Group";

struct Stored_role {
    std::string name;
    std::string type;
    Type_form form;
    Class_id cls;  // no_class for STR
};

struct Link_info {
    std::uint64_t id = 0;
    std::vector<Stored_role> roles;
    Place declared;
    std::string text;  // the declaration line
};

// An argument as stored: an object, or a text when `object` is 0.
struct Bound {
    Object_id object = 0;
    std::string_view text;
};

struct Cross_ref {
    Place place;
    std::string number;
    std::string text;
};

struct First_use {
    Object_id object;
    Place place;
};

// A dictionary entry, kept until the whole dictionary is read and ranked.
struct Frequency {
    std::string key;  // UTF-8
    std::uint64_t count;
    bool overflow;
    std::uint64_t position;
    std::uint64_t line;
};

struct Dictionary_state {
    bool header = false, total = false, order_reported = false;
    std::uint64_t header_num = 0, header_list = 0, header_line = 0;
    std::uint64_t total_value = 0, total_line = 0;
    std::uint64_t entries = 0, sum = 0;
};

std::string decimal(std::uint64_t n) { return std::to_string(n); }
std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

}  // namespace

struct Loader::State {
    State(Row_writer& writer, Findings& found)
        : out(writer),
          findings(found),
          insert_statement(out.prepare("INSERT INTO statements VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)")),
          insert_file(out.prepare("INSERT INTO files(id, name, lines) VALUES(?1, ?2, ?3)")),
          insert_class(out.prepare("INSERT INTO classes(id, name, genlk, file_id, line) VALUES(?1, ?2, ?3, ?4, ?5)")),
          insert_class_member(
              out.prepare("INSERT INTO class_members(class_id, position, link, role) VALUES(?1, ?2, ?3, ?4)")),
          insert_link(out.prepare("INSERT INTO links(id, name, file_id, line) VALUES(?1, ?2, ?3, ?4)")),
          insert_role(
              out.prepare("INSERT INTO link_roles(link_id, position, role, type, class) VALUES(?1, ?2, ?3, ?4, ?5)")),
          insert_category(out.prepare("INSERT INTO categories(id, name, file_id, line) VALUES(?1, ?2, ?3, ?4)")),
          insert_member(
              out.prepare("INSERT INTO category_members(category, member, file_id, line) VALUES(?1, ?2, ?3, ?4)")),
          insert_frequency(out.prepare("INSERT INTO frequencies(dictionary, rank, key, count, position, file_id, "
                                       "line) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)")),
          insert_object(out.prepare("INSERT INTO objects(id, name, class, parent_id, seq, file_id, line, key) "
                                    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")) {
        segm = classes.intern(segment_class);
        group = classes.intern(group_class);
    }

    // ---- one file ----
    int load(std::string_view name, File_role role, std::FILE* file, const Progress& progress);
    void load_line(std::string_view text);
    void unfit(const char* reason);

    // ---- declarations ----
    void class_declaration();
    void link_declaration();
    void category();
    void category_member();
    void object_declaration();
    Object_id holder(Object_id id, Class_id cls);
    Class_id holder_class(Class_id cls);

    // ---- statements ----
    void statement();
    Bound resolve(int i, const Link_info* link);
    Object_id bare_object(int i, std::string_view name, const Stored_role& role);
    void check_reference(int i, Class_id cls, const Stored_role& role);
    bool takes_object(const Stored_role* role) const;
    Object_id mention(std::string_view name, Class_id cls);
    void note(Object_id id);
    void misfit(int i, const Stored_role* role, const std::string& what);
    void count_link(std::string_view link);
    void thesaurus_facts(const Bound* bound);
    void numbered(Object_id head, std::string_view number);
    void write_statement(const Bound* bound);

    // ---- dictionaries ----
    void dictionary_line(std::string_view text);
    void dictionary_entry();
    void end_dictionary();
    void write_dictionary();
    void mismatch(std::uint64_t line, std::string_view text, const std::string& detail);

    // ---- the end ----
    void finish();
    void check_cross_refs();
    void check_word_keys();
    void check_empty_groups();
    void check_classes();
    void write_objects();

    std::string_view utf8(std::string_view cp437, int slot) { return to_utf8(cp437, scratch[slot]); }
    const char* dictionary_name() const {
        return figures->role == File_role::word_dictionary ? "words" : "word keys";
    }
    std::string place_text(const Place& p) const {
        return p.file ? files[p.file - 1].name + ":" + decimal(p.line) : std::string("nowhere");
    }

    Row_writer& out;
    Findings& findings;
    const int insert_statement, insert_file, insert_class, insert_class_member, insert_link, insert_role,
        insert_category, insert_member, insert_frequency, insert_object;

    Class_table classes;
    Object_table objects;
    String_map<Link_info> links;
    Class_id segm, group;
    std::vector<File_figures> files;
    String_map<std::size_t> link_slots;  // per file: link -> index in by_link
    std::uint64_t seq = 0, class_ids = 0, link_ids = 0, category_ids = 0;

    // The line being loaded.
    File_figures* figures = nullptr;
    std::uint32_t file_id = 0;
    std::uint64_t line_number = 0;
    std::string_view text;
    Line line;
    Dict_line dict;
    Dictionary_state dictionary;
    // Each dictionary's entries, ranked, by dictionary name and file; the
    // entries of the dictionary being read.
    std::vector<Frequency> frequencies;  // the entries of the dictionary being read
    const Link_info* last_link = nullptr;
    std::string last_link_name;

    // What the thesaurus checks gather.
    String_map<std::pair<Object_id, Place>> numbers;  // head number -> first head
    std::vector<Cross_ref> cross_refs;
    std::vector<First_use> index_keys;  // first statement of the word index naming each word key
    std::vector<First_use> word_keys;   // first class-file word statement naming each word key

    std::string scratch[4];
};

// ---------------------------------------------------------------- one file

int Loader::State::load(std::string_view name, File_role role, std::FILE* file, const Progress& progress) {
    files.emplace_back();
    figures = &files.back();
    figures->name = std::string(name);
    figures->role = role;
    file_id = static_cast<std::uint32_t>(files.size());
    link_slots.clear();
    dictionary = Dictionary_state{};
    const bool is_dictionary = role == File_role::word_dictionary || role == File_role::key_dictionary;
    frequencies.clear();
    Line_reader reader(file);
    while (reader.next(text)) {
        ++seq;
        line_number = reader.line_number();
        ++figures->lines;
        if (progress && line_number % progress_every == 0) progress(name, line_number);
        if (is_dictionary)
            dictionary_line(text);
        else
            load_line(text);
    }
    if (reader.error()) return reader.error();
    if (is_dictionary) end_dictionary();
    out.row(insert_file, file_id, utf8(name, 0), figures->lines);
    return 0;
}

void Loader::State::load_line(std::string_view line_text) {
    read_line(line_text, line);
    switch (line.form) {
        case Form::Unfit: return unfit(line.reason);
        case Form::Class_declaration: return class_declaration();
        case Form::Link_declaration: return link_declaration();
        case Form::Category: return category();
        case Form::Category_member: return category_member();
        case Form::Object_declaration: return object_declaration();
        case Form::Statement: return statement();
    }
}

void Loader::State::unfit(const char* reason) {
    ++figures->unfit;
    findings.add(Kind::unfit_line, figures->name, line_number, text, reason);
}

// ---------------------------------------------------------------- declarations

void Loader::State::class_declaration() {
    Class_info& info = classes[classes.intern(line.name)];
    info.declared = true;
    info.genlk = std::string(line.cls);
    info.parent = no_class;
    const std::uint64_t id = ++class_ids;
    out.begin(insert_class);
    out.integer(static_cast<std::int64_t>(id));
    out.text(utf8(line.name, 0));
    if (line.cls.empty())
        out.null();
    else
        out.text(utf8(line.cls, 1));
    out.integer(file_id);
    out.integer(static_cast<std::int64_t>(line_number));
    out.end();
    for (std::size_t i = 0; i < line.members.size(); ++i)
        out.row(insert_class_member, id, i + 1, utf8(line.members[i].link, 0), utf8(line.members[i].role, 1));
    ++figures->classes;
}

void Loader::State::link_declaration() {
    Link_info info;
    info.id = ++link_ids;
    info.declared = {file_id, line_number};
    info.text = std::string(text);
    out.row(insert_link, info.id, utf8(line.name, 0), file_id, line_number);
    for (int i = 0; i < line.count; ++i) {
        const Role& r = line.roles[i];
        const Class_id cls = r.form == Type_form::Str ? no_class : classes.intern(r.cls);
        info.roles.push_back({std::string(r.name), std::string(r.type), r.form, cls});
        out.begin(insert_role);
        out.integer(static_cast<std::int64_t>(info.id));
        out.integer(i + 1);
        out.text(utf8(r.name, 0));
        out.text(utf8(r.type, 1));
        if (cls == no_class)
            out.null();
        else
            out.text(utf8(r.cls, 2));
        out.end();
    }
    // A link declared again keeps its first roles.
    links.try_emplace(std::string(line.name), std::move(info));
    last_link = nullptr;
    ++figures->links;
}

void Loader::State::category() {
    classes[classes.intern(line.name)].category = true;
    out.row(insert_category, ++category_ids, utf8(line.name, 0), file_id, line_number);
    ++figures->categories;
}

void Loader::State::category_member() {
    classes.add_member(classes.intern(line.name), classes.intern(line.cls));
    out.row(insert_member, utf8(line.cls, 0), utf8(line.name, 1), file_id, line_number);
    ++figures->members;
}

void Loader::State::object_declaration() {
    ++figures->object_declarations;
    const Class_id cls = classes.intern(line.cls);
    const Object_id id = objects.find_or_add(line.name, cls);
    note(id);
    Object_facts& facts = objects.facts(id);
    if (facts.flags & declared_flag) {
        findings.add(Kind::declared_twice, figures->name, line_number, text,
                     "first declared in " + place_text(facts.declared));
        return;
    }
    facts.flags |= declared_flag;
    facts.declared = {file_id, line_number};
    facts.seq = seq;
    facts.parent = holder(id, cls);
}

Class_id Loader::State::holder_class(Class_id cls) {
    Class_info& info = classes[cls];
    if (info.parent == no_class && !info.genlk.empty()) {
        const auto link = links.find(info.genlk);
        if (link != links.end() && !link->second.roles.empty()) info.parent = link->second.roles[0].cls;
    }
    return info.parent;
}

Object_id Loader::State::holder(Object_id id, Class_id cls) {
    const Class_id parent_class = holder_class(cls);
    if (parent_class == no_class) return 0;
    const std::string_view name = objects.name(id);
    const Object_id last = classes[parent_class].last;
    if (last != 0) {
        const std::string_view prefix = objects.name(last);
        if (name.size() > prefix.size() && name.starts_with(prefix) && name[prefix.size()] == '\\') return last;
    }
    const std::size_t slash = name.rfind('\\');
    return slash == std::string_view::npos ? 0 : objects.find(name.substr(0, slash), parent_class);
}

// ---------------------------------------------------------------- statements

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
    write_statement(bound);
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

void Loader::State::count_link(std::string_view link) {
    const auto [slot, added] = link_slots.try_emplace(std::string(link), figures->by_link.size());
    if (added) figures->by_link.emplace_back(std::string(link), 0);
    ++figures->by_link[slot->second].second;
}

void Loader::State::thesaurus_facts(const Bound* bound) {
    const Object_id first = bound[0].object;
    const Object_id second = bound[1].object;
    if (figures->role == File_role::class_file && first && second && objects.cls(first) == segm) {
        objects.facts(first).flags |= has_word;
        Object_facts& word = objects.facts(second);
        if (!(word.flags & word_key)) word_keys.push_back({second, {file_id, line_number}});
        word.flags |= word_key;
    }
    if (figures->role == File_role::word_index && first && !(objects.facts(first).flags & indexed)) {
        objects.facts(first).flags |= indexed;
        index_keys.push_back({first, {file_id, line_number}});
    }
    if (line.name == number_link && first && !second) numbered(first, bound[1].text);
    if (line.name == cross_ref_link && first)
        cross_refs.push_back({{file_id, line_number},
                              line.count == 3 && !bound[2].object ? std::string(bound[2].text) : std::string(),
                              std::string(text)});
}

void Loader::State::numbered(Object_id head, std::string_view number) {
    const auto [known, added] = numbers.try_emplace(std::string(number), head, Place{file_id, line_number});
    if (!added && known->second.first != head)
        findings.add(Kind::shared_number, figures->name, line_number, text,
                     "the number " + quoted(number) + " is also the number of " +
                         std::string(objects.name(known->second.first)) + " (" + place_text(known->second.second) +
                         ")");
}

void Loader::State::write_statement(const Bound* bound) {
    out.begin(insert_statement);
    out.integer(static_cast<std::int64_t>(seq));
    out.integer(file_id);
    out.integer(static_cast<std::int64_t>(line_number));
    out.integer(line.indent);
    out.text(utf8(line.name, 0));
    for (int i = 0; i < 3; ++i) {
        if (i >= line.count) {
            out.null();
            out.null();
        } else if (bound[i].object) {
            out.integer(bound[i].object);
            out.null();
        } else {
            out.null();
            out.text(utf8(bound[i].text, 1));
        }
    }
    out.end();
}

// ---------------------------------------------------------------- dictionaries

void Loader::State::dictionary_line(std::string_view line_text) {
    read_dictionary_line(line_text, dict);
    switch (dict.form) {
        case Dict_form::Unfit: return unfit(dict.reason);
        case Dict_form::Header:
            if (dictionary.header || dictionary.entries) return unfit("a header line after the first line");
            dictionary.header = true;
            dictionary.header_num = dict.first;
            dictionary.header_list = dict.second;
            dictionary.header_line = line_number;
            return;
        case Dict_form::Total:
            if (dictionary.total) return unfit("a second TOTAL line");
            dictionary.total = true;
            dictionary.total_value = dict.first;
            dictionary.total_line = line_number;
            return;
        case Dict_form::Entry: return dictionary_entry();
    }
}

void Loader::State::dictionary_entry() {
    if (dict.first != dictionary.entries && !dictionary.order_reported) {
        dictionary.order_reported = true;
        mismatch(line_number, text,
                 "entry " + decimal(dictionary.entries + 1) + " has the position " + decimal(dict.first) +
                     " (positions count from 0)");
    }
    ++dictionary.entries;
    if (!dict.overflow) dictionary.sum += dict.second;
    frequencies.push_back({std::string(utf8(dict.key, 0)), dict.second, dict.overflow, dict.first, line_number});
}

void Loader::State::end_dictionary() {
    const Dictionary_state& d = dictionary;
    if (!d.header) {
        mismatch(0, "", "the file has no header line");
    } else if (d.header_num != d.entries || d.header_list != d.entries) {
        mismatch(d.header_line,
                 "NEXT PRINT NUM=" + decimal(d.header_num) + " List-count=" + decimal(d.header_list),
                 "the header counts " + decimal(d.header_num) + " and " + decimal(d.header_list) +
                     " entries; the file has " + decimal(d.entries));
    }
    if (!d.total) {
        mismatch(0, "", "the file has no TOTAL line");
    } else if (d.total_value != d.sum) {
        mismatch(d.total_line, "TOTAL\t\t" + decimal(d.total_value),
                 "the TOTAL line says " + decimal(d.total_value) + "; the counts add up to " + decimal(d.sum));
    }
    figures->entries = d.entries;
    figures->total = d.sum;
    // Rank 1 is the largest count; equal counts keep the order of the file,
    // and entries without a count come last.
    std::stable_sort(frequencies.begin(), frequencies.end(), [](const Frequency& a, const Frequency& b) {
        return !a.overflow && (b.overflow || a.count > b.count);
    });
    write_dictionary();
}

// In the order of rank, while the next file is read.
void Loader::State::write_dictionary() {
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const Frequency& f = frequencies[i];
        out.begin(insert_frequency);
        out.text(dictionary_name());
        out.integer(static_cast<std::int64_t>(i + 1));
        out.text(f.key);
        if (f.overflow)
            out.null();
        else
            out.integer(static_cast<std::int64_t>(f.count));
        out.integer(static_cast<std::int64_t>(f.position));
        out.integer(file_id);
        out.integer(static_cast<std::int64_t>(f.line));
        out.end();
    }
    frequencies.clear();
}

void Loader::State::mismatch(std::uint64_t at, std::string_view line_text, const std::string& detail) {
    findings.add(Kind::dictionary_mismatch, figures->name, at, line_text, detail);
}

// ---------------------------------------------------------------- the end

void Loader::State::finish() {
    check_classes();
    check_cross_refs();
    check_word_keys();
    check_empty_groups();
    write_objects();
    out.exec(indexes_sql);
}

// Role types and classes of objects that no class declaration, category
// line or member line names.
void Loader::State::check_classes() {
    std::vector<std::pair<std::uint64_t, const Link_info*>> by_id;
    for (const auto& [name, link] : links) by_id.emplace_back(link.id, &link);
    std::sort(by_id.begin(), by_id.end());
    for (const auto& [id, link] : by_id)
        for (const Stored_role& role : link->roles)
            if (role.cls != no_class && !classes[role.cls].named())
                findings.add(Kind::unknown_class, files[link->declared.file - 1].name, link->declared.line, link->text,
                             "the role " + quoted(role.name) + " is typed " + role.type +
                                 ", and no declaration names the class " + quoted(classes[role.cls].name));
    for (Class_id c = 0; c < classes.size(); ++c) {
        const Class_info& info = classes[c];
        if (info.uses == 0 || info.named()) continue;
        findings.add(Kind::unknown_class, files[info.first_use.file - 1].name, info.first_use.line, info.first_text,
                     "no declaration names the class " + quoted(info.name) + " (" + decimal(info.uses) +
                         (info.uses == 1 ? " use)" : " uses)"));
    }
}

void Loader::State::check_cross_refs() {
    for (const Cross_ref& ref : cross_refs)
        if (!numbers.contains(ref.number))
            findings.add(Kind::dangling_cross_ref, files[ref.place.file - 1].name, ref.place.line, ref.text,
                         ref.number.empty() ? std::string("the cross reference has no number")
                                            : "no head has the number " + quoted(ref.number));
}

void Loader::State::check_word_keys() {
    auto key_text = [this](Object_id id) {
        return std::string(objects.name(id)) + ":" + classes[objects.cls(id)].name;
    };
    for (const First_use& use : index_keys)
        if (!(objects.facts(use.object).flags & word_key))
            findings.add(Kind::unused_index_entry, files[use.place.file - 1].name, use.place.line,
                         key_text(use.object), "no word statement of a class file has this word key");
    for (const First_use& use : word_keys)
        if (!(objects.facts(use.object).flags & indexed))
            findings.add(Kind::unindexed_word_key, files[use.place.file - 1].name, use.place.line,
                         key_text(use.object), "no statement of the word index has this word key first");
}

void Loader::State::check_empty_groups() {
    for (Object_id id = 1; id <= objects.size(); ++id) {
        const Object_facts& facts = objects.facts(id);
        if (objects.cls(id) == segm && (facts.flags & has_word) && facts.parent)
            objects.facts(facts.parent).flags |= has_word;
    }
    for (Object_id id = 1; id <= objects.size(); ++id) {
        const Object_facts& facts = objects.facts(id);
        const Class_id cls = objects.cls(id);
        if (!(facts.flags & declared_flag) || (facts.flags & has_word) || (cls != segm && cls != group)) continue;
        findings.add(cls == segm ? Kind::empty_segment : Kind::empty_group, files[facts.declared.file - 1].name,
                     facts.declared.line, std::string(objects.name(id)) + ":" + classes[cls].name,
                     cls == segm ? "no word statement names this segment" : "no segment of this group has a word");
    }
}

void Loader::State::write_objects() {
    std::vector<std::string> class_names(classes.size());
    for (Class_id c = 0; c < classes.size(); ++c) append_utf8(class_names[c], classes[c].name);
    for (Object_id id = 1; id <= objects.size(); ++id) {
        const Object_facts& facts = objects.facts(id);
        const std::string_view name = utf8(objects.name(id), 0);
        out.begin(insert_object);
        out.integer(id);
        out.text(name);
        out.text(class_names[objects.cls(id)]);
        if (facts.parent)
            out.integer(facts.parent);
        else
            out.null();
        if (facts.flags & declared_flag) {
            out.integer(static_cast<std::int64_t>(facts.seq));
            out.integer(facts.declared.file);
            out.integer(static_cast<std::int64_t>(facts.declared.line));
        } else {
            out.null();
            out.null();
            out.null();
        }
        // Words and phrases (of a word statement or the word index) have a lookup key.
        if (facts.flags & (word_key | indexed))
            out.text(lookup_key(name));
        else
            out.null();
        out.end();
    }
}

// ---------------------------------------------------------------- Loader

Loader::Loader(Row_writer& writer, Findings& findings) : state_(std::make_unique<State>(writer, findings)) {}
Loader::~Loader() = default;

int Loader::load(std::string_view name, File_role role, std::FILE* file, const Progress& progress) {
    return state_->load(name, role, file, progress);
}

void Loader::finish() { state_->finish(); }

const std::vector<File_figures>& Loader::files() const { return state_->files; }

std::vector<Class_figure> Loader::objects_by_class(bool together) const {
    const State& s = *state_;
    std::vector<std::uint64_t> per_class(s.classes.size(), 0);
    for (Object_id id = 1; id <= s.objects.size(); ++id) ++per_class[s.objects.cls(id)];
    std::map<std::string, Class_figure> figures;
    for (Class_id c = 0; c < s.classes.size(); ++c) {
        if (per_class[c] == 0) continue;
        const Class_info& info = s.classes[c];
        std::string name = info.name;
        for (const Class_id category : together ? info.categories : std::vector<Class_id>{}) {
            const std::string& of = s.classes[category].name;
            if (name.size() == of.size() + 1 && name.starts_with(of)) name = of + "*";
        }
        auto [figure, added] = figures.try_emplace(name, Class_figure{name, 0, 0});
        figure->second.objects += per_class[c];
        ++figure->second.classes;
    }
    std::vector<Class_figure> result;
    for (auto& [name, figure] : figures) result.push_back(figure);
    std::stable_sort(result.begin(), result.end(),
                     [](const Class_figure& a, const Class_figure& b) { return a.objects > b.objects; });
    return result;
}

}  // namespace qz
