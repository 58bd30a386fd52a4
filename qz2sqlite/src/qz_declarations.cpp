// Declarations: classes, links, categories and their members fill the
// schema tables and the class table; an object declaration makes its
// object known with its place and holder (or is a finding when the object
// was declared before: it keeps its first place and holder). A link
// declared again keeps its first roles.
//
// What holds an object: a declared class whose GENLK link's first role is
// typed with class P has its objects held by objects of class P. A
// declaration's holder is the object of class P met last, when the
// declared name starts with that object's name and a backslash (the
// converter declares a group right after its paragraph, a segment right
// after its group); otherwise the object of class P named by the part of
// the name before its last backslash.
#include "qz_load_state.h"

namespace qz {

void Loader::State::class_declaration() {
    Class_info& info = classes[classes.intern(line.name)];
    info.declared = true;
    info.genlk = std::string(line.cls);
    info.parent = no_class;
    const std::uint64_t id = ++class_ids;
    rows.class_declaration(id, line.name, line.cls, here());
    for (std::size_t i = 0; i < line.members.size(); ++i)
        rows.class_member(id, i + 1, line.members[i].link, line.members[i].role);
    ++figures->classes;
}

void Loader::State::link_declaration() {
    Link_info info;
    info.id = ++link_ids;
    info.declared = {file_id, line_number};
    info.text = std::string(text);
    rows.link(info.id, line.name, here());
    for (int i = 0; i < line.count; ++i) {
        const Role& r = line.roles[i];
        const Class_id cls = r.form == Type_form::Str ? no_class : classes.intern(r.cls);
        info.roles.push_back({std::string(r.name), std::string(r.type), r.form, cls});
        rows.link_role(info.id, i + 1, r.name, r.type, cls == no_class ? std::string_view() : r.cls);
    }
    // A link declared again keeps its first roles.
    links.try_emplace(std::string(line.name), std::move(info));
    last_link = nullptr;
    ++figures->links;
}

void Loader::State::category() {
    classes[classes.intern(line.name)].category = true;
    rows.category(++category_ids, line.name, here());
    ++figures->categories;
}

void Loader::State::category_member() {
    classes.add_member(classes.intern(line.name), classes.intern(line.cls));
    rows.category_member(line.cls, line.name, here());
    ++figures->members;
}

void Loader::State::object_declaration() {
    ++figures->object_declarations;
    const Class_id cls = classes.intern(line.cls);
    const Object_id id = objects.find_or_add(line.name, cls);
    note(id);
    if (cls == segm && figures->role == File_role::class_file) segment_declared(id);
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

}  // namespace qz
