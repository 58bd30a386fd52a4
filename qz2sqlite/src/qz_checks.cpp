// The end of a load: the checks that need the whole load, in the order of
// the report's findings (classes that nothing names, cross references,
// word keys, groups and segments without words), then the objects written
// and indexed.
#include <algorithm>

#include "qz_load_state.h"

namespace qz {

// The checks come first because check_empty_groups still changes the flags of objects; the objects
// are handed to the writer only once those flags are final.
void Loader::State::finish() {
    check_classes();
    check_cross_refs();
    write_references();
    write_labels();
    check_word_keys();
    check_empty_groups();
    rows.objects(objects, classes);
    rows.indexes();
}

// Role types and classes of objects that no class declaration, category
// line or member line names.
void Loader::State::check_classes() {
    // Links are keyed by name, so they are sorted by id to report them in the order of their
    // declarations. Ids are unique, so the pointers in the pairs never decide the order.
    std::vector<std::pair<std::uint64_t, const Link_info*>> by_id;
    for (const auto& [name, link] : links) by_id.emplace_back(link.id, &link);
    std::sort(by_id.begin(), by_id.end());
    for (const auto& [id, link] : by_id)
        for (const Stored_role& role : link->roles)
            if (role.cls != no_class && !classes[role.cls].named())
                findings.add(Kind::unknown_class, files[link->declared.file - 1].name, link->declared.line, link->text,
                             "the role " + quoted(role.name) + " is typed " + role.type +
                                 ", and no declaration names the class " + quoted(classes[role.cls].name));
    // One finding for each unnamed class, placed at its first use and carrying the number of uses,
    // instead of one for each use.
    for (Class_id c = 0; c < classes.size(); ++c) {
        const Class_info& info = classes[c];
        if (info.uses == 0 || info.named()) continue;
        findings.add(Kind::unknown_class, files[info.first_use.file - 1].name, info.first_use.line, info.first_text,
                     "no declaration names the class " + quoted(info.name) + " (" + decimal(info.uses) +
                         (info.uses == 1 ? " use)" : " uses)"));
    }
}

void Loader::State::check_cross_refs() {
    // Runs after the last file because a reference may precede the head it names. Each failing
    // reference gives its own finding, even when several share one number.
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
    // The two loops mirror each other: each list of first uses is tested for the flag that the
    // other kind of file sets, which is settled only when all files are read.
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
    // A separate pass, because a group declared before its segments has the lower id. With group 5
    // and its segment 6, a single pass would judge the group before the segment's word reached it.
    // Ids start at 1, and parent 0 means no holder.
    for (Object_id id = 1; id <= objects.size(); ++id) {
        const Object_facts& facts = objects.facts(id);
        if (objects.cls(id) == segm && (facts.flags & has_word) && facts.parent)
            objects.facts(facts.parent).flags |= has_word;
    }
    for (Object_id id = 1; id <= objects.size(); ++id) {
        const Object_facts& facts = objects.facts(id);
        const Class_id cls = objects.cls(id);
        // Objects that are merely mentioned are passed over: without a declaration they have no
        // place to report.
        if (!(facts.flags & declared_flag) || (facts.flags & has_word) || (cls != segm && cls != group)) continue;
        findings.add(cls == segm ? Kind::empty_segment : Kind::empty_group, files[facts.declared.file - 1].name,
                     facts.declared.line, std::string(objects.name(id)) + ":" + classes[cls].name,
                     cls == segm ? "no word statement names this segment" : "no segment of this group has a word");
    }
}

}  // namespace qz
