// The schema that opens the first class file: the classes and links of the
// load, then one category per part of speech (and "W" for single words)
// listing the per-first-character classes of its words.
#include <string>

#include "R_bra.h"

namespace {

constexpr const char* fixed_lines[] = {
    "W:CLASS()\n",
    "List:CLASS()\n",
    "Pof:LINK(Part of:&Partition,Partitions:(&Partition))\n",
    "Ndx:LINK(Content:(&Partition),Chiefs:{&Part})\n",
    "Heads:LINK(Heads:(&Partition),Partition:&Head)\n",
    "Ref:LINK(Numeric Reference:{&Head},Head:{&Ref})\n",
    "In:LINK(Words:(&List),Head:{&W})\n",
    "Desc:LINK(Description:{&Head},desc_of:STR)\n",
    "Rel:LINK(relate to:{&Head},uses:{&Reltype},rel-from:{&Ref})\n",
    "Source:LINK(Source:{&List},Source of:{&Source})\n",
    "Parag:CLASS(HeaPar\\Head,ParGro\\Groups,GENLK=HeaPar)\n",
    "Group:CLASS(ParGro\\Parag,GroSeg\\Segments,GENLK=ParGro)\n",
    "Segm:CLASS(GroSeg\\Group,GENLK=GroSeg)\n",
    "HeaPar:LINK(Part of speach:{&Head},Name:STR,Head:Parag)\n",
    "ParGro:LINK(Groups:{&Parag},Name:STR,Parag:Group)\n",
    "GroSeg:LINK(Segments:{&Group},Name:STR,Group:Segm)\n",
    "N:LINK(Nouns:{&Segm},Segm:{&N})\n",
    "V:LINK(Verbs:{&Segm},Segm:{&V})\n",
    "Adj:LINK(Adjectives:{&Segm},Segm:{&Adj})\n",
    "Adv:LINK(Adverbs:{&Segm},Segm:{&Adv})\n",
    "Int:LINK(Inton-s:{&Segm},Segm:{&Int})\n",
    " CATEG(Part,SUPER)\n",
    " ISA(Partition,Part)\n",
    " ISA(Head,Part)\n",
    " CATEG(List,SUPER)\n",
    " ISA(N,List)\n",
    " ISA(V,List)\n",
    " ISA(Adj,List)\n",
    " ISA(Adv,List)\n",
    " ISA(Int,List)\n",
};

#define CAPITALS "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
#define SMALLS "abcdefghijklmnopqrstuvwxyz"

// Each category and the first characters of its member classes, in order.
struct Category {
    const char* name;
    const char* suffixes;
};

constexpr Category categories[] = {
    {"N", "'-123" CAPITALS SMALLS},
    {"V", "AEHIPS" SMALLS "'"},
    {"Adj", "ABCDEFGHIJLMNOPQRSTUW" SMALLS},
    {"Adv", "ABDGIJ" SMALLS},
    {"Int", "ABGHIORSW" "abcdefghijklmnopqrstuvwyz" "'"},
    {"W", "1234" CAPITALS SMALLS "'-."},
};

void write_category(out_Stream& out, const Category& category) {
    const std::string name = category.name;
    out.write((" CATEG(" + name + ",SUPER)\n").c_str());
    for (const char* s = category.suffixes; *s != '\0'; ++s) {
        out.write((" ISA(" + name + *s + "," + name + ")\n").c_str());
    }
}

}  // namespace

void write_schema(out_Stream& out) {
    for (const char* line : fixed_lines) out.write(line);
    for (const Category& category : categories) write_category(out, category);
}
