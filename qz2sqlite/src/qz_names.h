// The names of a load, kept in memory while it is read: the classes met so
// far with their declarations and category memberships, and every object
// (name and class, each once) with what the checks need to know of it.
//
// Object ids run from 1 in the order objects are first met and are the ids
// of the database's `objects` rows; 0 stands for "no object". Names are
// byte strings, compared byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qz {

using Class_id = std::uint32_t;
using Object_id = std::uint32_t;
constexpr Class_id no_class = 0xFFFFFFFF;

// Where a line stands: file index from 1 (0: nowhere) and line number.
struct Place {
    std::uint32_t file = 0;
    std::uint64_t line = 0;
};

struct String_hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class T>
using String_map = std::unordered_map<std::string, T, String_hash, std::equal_to<>>;

struct Class_info {
    std::string name;
    bool declared = false;       // by a class declaration
    bool category = false;       // opened by a category line
    bool member = false;         // named by a category member line
    std::string genlk;           // the GENLK link of its declaration
    Class_id parent = no_class;  // the class of the objects that hold its objects, from the GENLK link's first role
    std::vector<Class_id> categories;  // the categories it is a member of
    std::uint64_t uses = 0;      // objects of this class named in statements and declarations
    Place first_use;
    std::string first_text;      // the line of the first use
    Object_id last = 0;          // the object of this class met last
    bool named() const { return declared || category || member; }
};

class Class_table {
public:
    Class_id intern(std::string_view name);
    Class_id find(std::string_view name) const;
    Class_info& operator[](Class_id id) { return classes_[id]; }
    const Class_info& operator[](Class_id id) const { return classes_[id]; }
    std::size_t size() const { return classes_.size(); }

    void add_member(Class_id member, Class_id category);

    // Whether an object of class `cls` may stand where `type` is wanted: the
    // same class, or a member of it through category lines, at any depth.
    bool fits(Class_id cls, Class_id type) const;

private:
    bool search(Class_id cls, Class_id type, std::vector<Class_id>& seen) const;

    std::vector<Class_info> classes_;
    String_map<Class_id> ids_;
    mutable std::unordered_map<std::uint64_t, bool> fits_;
};

enum Object_flag : std::uint8_t {
    declared_flag = 1,    // by an object declaration
    in_class_file = 2,    // named by a statement of a class file
    has_word = 4,         // a segment with a word statement, a group with such a segment
    indexed = 8,          // named as word key by a statement of the word index
    word_key = 16,        // named as the word of a word statement in a class file
    index_word = 32,      // named as the single word of a statement of the word index
};

struct Object_facts {
    Object_id parent = 0;     // the object that holds it (a segment's group, ...)
    std::uint64_t seq = 0;    // position of its declaration in the load
    Place declared;
    std::uint8_t flags = 0;
};

class Object_table {
public:
    Object_table();

    Object_id find(std::string_view name, Class_id cls) const;
    // The first object met with this name, whatever its class.
    Object_id find_name(std::string_view name) const;
    // The object of this name and class, added when there is none.
    Object_id find_or_add(std::string_view name, Class_id cls);

    std::string_view name(Object_id id) const;
    Class_id cls(Object_id id) const { return entries_[id].cls; }
    Object_facts& facts(Object_id id) { return facts_[id]; }
    const Object_facts& facts(Object_id id) const { return facts_[id]; }
    std::size_t size() const { return entries_.size() - 1; }

private:
    struct Entry {
        std::uint64_t offset;
        std::uint32_t length;
        Class_id cls;
    };
    // A slot holds the hash it was filed under, so that most probes that
    // miss do not have to look at the object itself.
    struct Slot {
        std::uint32_t hash;
        Object_id id;
    };
    Object_id probe_key(std::uint32_t hash, std::string_view name, Class_id cls) const;
    Object_id probe_name(std::uint32_t hash, std::string_view name) const;
    Object_id add(std::string_view name, std::uint32_t name_hash, Class_id cls);
    void grow();
    static void insert(std::vector<Slot>& slots, Slot slot);

    std::string names_;
    std::vector<Entry> entries_;   // index 0 unused
    std::vector<Object_facts> facts_;
    std::vector<Slot> by_key_;   // open addressing on name and class
    std::vector<Slot> by_name_;  // open addressing on name: the first object of each name
};

}  // namespace qz
