// The names of a load: classes by a map, objects by two open-addressing
// tables over one pool of name bytes (a few bytes per object besides the
// name, so that memory stays small on the 150,000 objects of a thesaurus).
#include "qz_names.h"

#include <algorithm>

namespace qz {
namespace {

// Gives names small integer ids that index vectors. Classes are found through a map, and their
// categories form a graph that `fits` searches, caching each answer until a membership is added.
// Objects share one string of names and two hash tables: one finds an object by name and class,
// the other the first object added under a name. Slots carry the full hash, so that names are
// compared only when hashes agree. No code here removes an entry, which lets a probe stop at the
// first empty slot.
std::uint32_t hash_bytes(std::string_view s) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// Both multipliers are odd, so in 32 bits one name hash gives a different result for each class.
std::uint32_t key_hash(std::uint32_t name_hash, Class_id cls) { return (name_hash ^ (cls * 0x9E3779B1u)) * 0x85EBCA6Bu; }

}  // namespace

Class_id Class_table::intern(std::string_view name) {
    const auto found = ids_.find(name);
    if (found != ids_.end()) return found->second;
    const auto id = static_cast<Class_id>(classes_.size());
    classes_.emplace_back();
    classes_.back().name = std::string(name);
    ids_.emplace(std::string(name), id);
    return id;
}

Class_id Class_table::find(std::string_view name) const {
    const auto found = ids_.find(name);
    return found == ids_.end() ? no_class : found->second;
}

// A new membership can turn a cached "no" into "yes", directly or through a chain of categories,
// so the whole cache goes.
void Class_table::add_member(Class_id member, Class_id category) {
    classes_[member].member = true;
    auto& of = classes_[member].categories;
    if (std::find(of.begin(), of.end(), category) == of.end()) of.push_back(category);
    fits_.clear();
}

bool Class_table::fits(Class_id cls, Class_id type) const {
    if (cls == type) return true;
    // Class in the high half, type in the low: (3, 5) and (5, 3) are separate questions.
    const std::uint64_t key = (static_cast<std::uint64_t>(cls) << 32) | type;
    const auto known = fits_.find(key);
    if (known != fits_.end()) return known->second;
    std::vector<Class_id> seen;
    const bool result = search(cls, type, seen);
    fits_.emplace(key, result);
    return result;
}

bool Class_table::search(Class_id cls, Class_id type, std::vector<Class_id>& seen) const {
    for (const Class_id category : classes_[cls].categories) {
        if (category == type) return true;
        // Ends the recursion when categories contain each other; a category already searched
        // without success needs no second visit.
        if (std::find(seen.begin(), seen.end(), category) != seen.end()) continue;
        seen.push_back(category);
        if (search(category, type, seen)) return true;
    }
    return false;
}

// Room for the objects of a whole thesaurus (some 155,000) without growing.
constexpr std::size_t initial_slots = std::size_t{1} << 18;

// Entry 0 is a placeholder, so ids start at 1 and 0 can mean an empty slot or "not found". Table
// sizes must be powers of two, as probes wrap with a mask.
Object_table::Object_table() : entries_(1), facts_(1), by_key_(initial_slots), by_name_(initial_slots) {
    entries_.reserve(initial_slots / 2);
    facts_.reserve(initial_slots / 2);
}

// The view points into the pool, which `add` may reallocate: use it before adding another object.
std::string_view Object_table::name(Object_id id) const {
    const Entry& e = entries_[id];
    return std::string_view(names_).substr(e.offset, e.length);
}

Object_id Object_table::probe_key(std::uint32_t hash, std::string_view name, Class_id cls) const {
    const std::size_t mask = by_key_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot slot = by_key_[i];
        if (slot.id == 0) return 0;
        if (slot.hash == hash && entries_[slot.id].cls == cls && this->name(slot.id) == name) return slot.id;
    }
}

Object_id Object_table::probe_name(std::uint32_t hash, std::string_view name) const {
    const std::size_t mask = by_name_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot slot = by_name_[i];
        if (slot.id == 0) return 0;
        if (slot.hash == hash && this->name(slot.id) == name) return slot.id;
    }
}

Object_id Object_table::find(std::string_view name, Class_id cls) const {
    return probe_key(key_hash(hash_bytes(name), cls), name, cls);
}

Object_id Object_table::find_name(std::string_view name) const { return probe_name(hash_bytes(name), name); }

Object_id Object_table::find_or_add(std::string_view name, Class_id cls) {
    const std::uint32_t nh = hash_bytes(name);
    const Object_id known = probe_key(key_hash(nh, cls), name, cls);
    return known ? known : add(name, nh, cls);
}

Object_id Object_table::add(std::string_view name, std::uint32_t name_hash, Class_id cls) {
    // Testing one table is enough, since `by_name_` never holds more than `by_key_`. With 262,144
    // slots, growth comes once 174,762 entries exist, the placeholder included. Without a free
    // slot, probing for an absent name would never end.
    if ((entries_.size() + 1) * 3 > by_key_.size() * 2) grow();  // at most two thirds full
    const auto id = static_cast<Object_id>(entries_.size());
    // Later objects of the same name stay out of `by_name_`: with "Love" added in one class as 1
    // and in another as 2, `find_name` returns 1.
    const bool first_of_name = probe_name(name_hash, name) == 0;
    // The offset is the pool's length before the name is appended, so this must precede the
    // append.
    entries_.push_back({names_.size(), static_cast<std::uint32_t>(name.size()), cls});
    facts_.emplace_back();
    names_.append(name);
    insert(by_key_, {key_hash(name_hash, cls), id});
    if (first_of_name) insert(by_name_, {name_hash, id});
    return id;
}

// Does not look for duplicates; `add` relies on its caller having probed first.
void Object_table::insert(std::vector<Slot>& slots, Slot slot) {
    const std::size_t mask = slots.size() - 1;
    std::size_t i = slot.hash & mask;
    while (slots[i].id != 0) i = (i + 1) & mask;
    slots[i] = slot;
}

// Doubles both tables and files every slot again under its hash.
void Object_table::grow() {
    for (std::vector<Slot>* table : {&by_key_, &by_name_}) {
        std::vector<Slot> old(table->size() * 2, Slot{0, 0});
        old.swap(*table);
        // The stored hash suffices to place a slot again: hash 262,149 starts at slot 5 of
        // 262,144, but at slot 262,149 after doubling.
        for (const Slot slot : old)
            if (slot.id != 0) insert(*table, slot);
    }
}

}  // namespace qz
