// The line layer: each line form and argument form of the load format, the
// lines of the dictionaries, broken lines of every kind, the line reader's
// cutting, and the code page 437 table.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "cp437.h"
#include "qz_lines.h"

namespace {

using namespace std::string_literals;
using qz::Arg_form;
using qz::Form;

// The marks stand for the role type as it is written in a link declaration, with & in place of the
// class name. The switch has no default, so a compiler that warns about switches can point out a
// form added later; until it gets a case here it prints as "?".
const char* type_form(qz::Type_form form) {
    switch (form) {
        case qz::Type_form::Amp: return "&";
        case qz::Type_form::Paren: return "(&)";
        case qz::Type_form::Brace: return "{&}";
        case qz::Type_form::Str: return "STR";
        case qz::Type_form::Bare: return "bare";
    }
    return "?";
}

// Square brackets surround each part so that an empty text stays visible: the argument :N gives
// ref[|N], and the nothing after the last comma of (X.5,x,) gives bare[].
std::string argument(const qz::Argument& a) {
    switch (a.form) {
        case Arg_form::Reference: return "ref[" + std::string(a.text) + "|" + std::string(a.cls) + "]";
        case Arg_form::Bare: return "bare[" + std::string(a.text) + "]";
        case Arg_form::Quoted: return "quoted[" + std::string(a.text) + "]";
    }
    return "?";
}

// One line as the reader sees it, in a short notation.
std::string describe(const std::string& text) {
    // The outcome is taken from line.form alone, so a line that fits no form is an ordinary result
    // here and not a failure of the call.
    qz::Line line;
    qz::read_line(text, line);
    // The field cls means something else in each form: the GENLK link of a class, the category of
    // a member, the class of an object. Statements and links do not print it, as their classes
    // belong to the single arguments and roles.
    const std::string name(line.name), cls(line.cls);
    std::string s;
    switch (line.form) {
        // The reason is part of the compared text, so rewording a message in the line reader
        // breaks the expectations in BrokenLinesFitNoForm.
        case Form::Unfit: return "unfit: "s + line.reason;
        case Form::Class_declaration:
            s = "class " + name + " genlk[" + cls + "]";
            for (const auto& m : line.members) s += " " + std::string(m.link) + "\\" + std::string(m.role);
            return s;
        case Form::Link_declaration:
            s = "link " + name;
            // Roles and arguments are read up to line.count; entries past it are not looked at.
            for (int i = 0; i < line.count; ++i)
                s += " " + std::string(line.roles[i].name) + ":" + type_form(line.roles[i].form) + "[" +
                     std::string(line.roles[i].cls) + "]";
            return s;
        case Form::Category: return "category " + name;
        case Form::Category_member: return "member " + name + " of " + cls;
        case Form::Object_declaration: return "object " + name + " of " + cls;
        case Form::Statement:
            // The indent is printed right after the word, which keeps one and two leading spaces
            // apart: " N(a,b)" starts with statement1 and "  N(a,b)" with statement2.
            s = "statement" + std::to_string(line.indent) + " " + name + "(";
            for (int i = 0; i < line.count; ++i) s += (i ? " " : "") + argument(line.args[i]);
            return s + ")";
    }
    return "?";
}

// Both fields are std::string and not char pointers, so a case can hold a NUL byte in its middle.
struct Case {
    std::string line;
    std::string expected;
};

TEST(LineForms, EveryFormAndArgumentForm) {
    // Each backslash is doubled for C++, so HeaPar\\Head is link HeaPar, one backslash, role Head.
    // An object declaration is cut at its last colon: a:b:Segm is the object a:b of class Segm.
    // The link name of a statement may be empty. The last case needs the s suffix on both strings,
    // since a plain literal would end at its NUL byte.
    const Case cases[] = {
        {"W:CLASS()", "class W genlk[]"},
        {"Parag:CLASS(HeaPar\\Head,ParGro\\Groups,GENLK=HeaPar)", "class Parag genlk[HeaPar] HeaPar\\Head ParGro\\Groups"},
        {"Pof:LINK(Part of:&Partition,Partitions:(&Partition))", "link Pof Part of:&[Partition] Partitions:(&)[Partition]"},
        {"Desc:LINK(Description:{&Head},desc_of:STR)", "link Desc Description:{&}[Head] desc_of:STR[]"},
        {"HeaPar:LINK(Part of speach:{&Head},Name:STR,Head:Parag)",
         "link HeaPar Part of speach:{&}[Head] Name:STR[] Head:bare[Parag]"},
        {" CATEG(List,SUPER)", "category List"},
        {" ISA(N',N)", "member N' of N"},
        {"Existence.1\\N\\1\\existence:Segm", "object Existence.1\\N\\1\\existence of Segm"},
        {"a:b:Segm", "object a:b of Segm"},
        {" N(Existence.1\\N\\1\\existence,existence:Ne)", "statement1 N(bare[Existence.1\\N\\1\\existence] ref[existence|Ne])"},
        {"  Ref(Existence.1,1)", "statement2 Ref(bare[Existence.1] bare[1])"},
        {"  Rel(X.5,x,12)", "statement2 Rel(bare[X.5] bare[x] bare[12])"},
        {"  Rel(X.5,x,)", "statement2 Rel(bare[X.5] bare[x] bare[])"},
        {" Source(metaphysics:Nm,Gr)", "statement1 Source(ref[metaphysics|Nm] bare[Gr])"},
        {" In(.:N.,x:W.)", "statement1 In(ref[.|N.] ref[x|W.])"},
        {" In(:N,a:Wa)", "statement1 In(ref[|N] ref[a|Wa])"},
        {" (K.1\\\\1\\a,a:a)", "statement1 (bare[K.1\\\\1\\a] ref[a|a])"},
        // A quoted text runs from a quote after a comma to the quote before the closing bracket.
        {"  Desc(Nonbeing.2,\"Absence of being.\")", "statement2 Desc(bare[Nonbeing.2] quoted[Absence of being.])"},
        {" Desc(List.86,\"topics, in (a) \"frame\", and ( so)\")",
         "statement1 Desc(bare[List.86] quoted[topics, in (a) \"frame\", and ( so)])"},
        {" Rem2(K.1,\"\")", "statement1 Rem2(bare[K.1] quoted[])"},
        {" Rem2(K.1,\"\"\")", "statement1 Rem2(bare[K.1] quoted[\"])"},
        {" Rem2(\"a,b\")", "statement1 Rem2(bare[\"a] bare[b\"])"},
        {"a\0b:Segm"s, "object a\0b of Segm"s},
    };
    // EXPECT lets the loop go on after a mismatch, and the line streamed at the end tells which
    // case failed.
    for (const Case& c : cases) EXPECT_EQ(describe(c.line), c.expected) << c.line;
}

TEST(LineForms, BrokenLinesFitNoForm) {
    // Apart from the empty line, most cases are a small step from a good line, which pins the
    // reason given as well as the refusal. The lone quote in N(a,") follows a comma and precedes
    // the bracket, but it cannot both open and close a text. CLASS() is accepted without a GENLK
    // link, while CLASS(a\b), with a member, is not.
    const Case cases[] = {
        {"", "unfit: an empty line"},
        {"   N(a,b)", "unfit: more than two leading spaces"},
        {" N a,b", "unfit: no opening bracket"},
        {" N(a,b", "unfit: the line does not end with a closing bracket"},
        {" N(a,b) ", "unfit: the line does not end with a closing bracket"},
        {" ", "unfit: no opening bracket"},
        {" N x(a,b)", "unfit: the link name holds a space, comma or colon"},
        {" N(a)", "unfit: a statement needs two or three arguments"},
        {" N()", "unfit: a statement needs two or three arguments"},
        {" N(a,b,c,d)", "unfit: more than three arguments"},
        {" N(a,\"b)", "unfit: a quoted text does not end right before the closing bracket"},
        {" N(a,\")", "unfit: a quoted text does not end right before the closing bracket"},
        {" N(a,\"x\",y)", "unfit: a quoted text does not end right before the closing bracket"},
        {" N(a,b:)", "unfit: an object reference's class is empty or holds a space or bracket"},
        {" N(a,b:c d)", "unfit: an object reference's class is empty or holds a space or bracket"},
        {"x", "unfit: no leading space and no colon"},
        {":Segm", "unfit: an object declaration without a name"},
        {"abc:", "unfit: an object declaration's class is empty or holds a space or bracket"},
        {"a:b c", "unfit: an object declaration's class is empty or holds a space or bracket"},
        {"X:CLASS(", "unfit: a class declaration does not end with a closing bracket"},
        {"X Y:CLASS()", "unfit: a declared class name holds a space or bracket"},
        {"X:CLASS(a\\b)", "unfit: class members are not 'link\\role,...,GENLK=link'"},
        {"X:CLASS(a\\b,GENLK=)", "unfit: class members are not 'link\\role,...,GENLK=link'"},
        {"X:CLASS(ab,GENLK=c)", "unfit: class members are not 'link\\role,...,GENLK=link'"},
        {"X:LINK(a:STR)", "unfit: link roles are not two or three 'role:type' with a known type form"},
        {"X:LINK(a:{&B,c:STR)", "unfit: link roles are not two or three 'role:type' with a known type form"},
        {"X:LINK(a:STR,:STR)", "unfit: link roles are not two or three 'role:type' with a known type form"},
        {"X:LINK(a:STR,b:STR,c:STR,d:STR)", "unfit: link roles are not two or three 'role:type' with a known type form"},
        {"X:LINK(a:STR,b:STR", "unfit: a link declaration does not end with a closing bracket"},
        {" CATEG(List,SUB)", "unfit: a category line is not ' CATEG(category,SUPER)'"},
        {" CATEG(,SUPER)", "unfit: a category line is not ' CATEG(category,SUPER)'"},
        {" ISA(N)", "unfit: a member line is not ' ISA(member,category)'"},
        {" ISA(a,b,c)", "unfit: a member line is not ' ISA(member,category)'"},
    };
    for (const Case& c : cases) EXPECT_EQ(describe(c.line), c.expected) << c.line;
}

// The key is put in square brackets because it may be empty or hold a tab, which would otherwise
// be hard to tell from the separators.
std::string describe_dictionary_line(const std::string& text) {
    qz::Dict_line d;
    qz::read_dictionary_line(text, d);
    switch (d.form) {
        case qz::Dict_form::Unfit: return "unfit";
        case qz::Dict_form::Header: return "header " + std::to_string(d.first) + " " + std::to_string(d.second);
        case qz::Dict_form::Total: return "total " + std::to_string(d.first);
        case qz::Dict_form::Entry:
            return "entry " + std::to_string(d.first) + " [" + std::string(d.key) + "] " +
                   (d.overflow ? "overflow " : "") + std::to_string(d.second);
    }
    return "?";
}

TEST(LineForms, DictionaryLines) {
    // The tabs after a key are padding: abcdef, with six characters, is followed by two and
    // abcdefg by one. A tab inside the key belongs to it, so "7\t a\tb\t\t 1" has the key a, tab,
    // b. The space after the first tab is required. The count of 19 digits is refused although it
    // would fit a signed 64-bit integer.
    const Case cases[] = {
        {"NEXT PRINT NUM=67 List-count=67", "header 67 67"},
        {"0\t absent\t\t 1", "entry 0 [absent] 1"},
        {"1\t Existence\t 2", "entry 1 [Existence] 2"},
        {"5\t abcdef\t\t 3", "entry 5 [abcdef] 3"},
        {"6\t abcdefg\t 3", "entry 6 [abcdefg] 3"},
        {"7\t a\tb\t\t 1", "entry 7 [a\tb] 1"},
        {"8\t \t\t 1", "entry 8 [] 1"},
        {"9\t x\t\t   OVERFLOW!!! 200001", "entry 9 [x] overflow 200001"},
        {"TOTAL\t\t78", "total 78"},
        {"TOTAL\t78", "unfit"},
        {"NEXT PRINT NUM=1", "unfit"},
        {"x\t a\t\t 1", "unfit"},
        {"0\ta\t\t 1", "unfit"},
        {"0\t a\t\t -1", "unfit"},
        {"0\t a\t\t 1 ", "unfit"},
        {"0\t a\t\t 1234567890123456789", "unfit"},
        {"", "unfit"},
    };
    for (const Case& c : cases) EXPECT_EQ(describe_dictionary_line(c.line), c.expected) << c.line;
}

// Runs the reader over bytes held in memory and returns its lines as copies, because the view
// handed to next is reused for the following line. The checks on error and line_number thus apply
// to each test that calls this.
std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> lines;
    if (bytes.empty()) return lines;  // fmemopen refuses a size of 0
    // The mode is for reading, so the bytes are not changed despite the const_cast that fmemopen's
    // signature asks for. The size is passed explicitly, which keeps NUL bytes inside the input.
    std::FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    qz::Line_reader reader(file);
    std::string_view line;
    while (reader.next(line)) lines.emplace_back(line);
    // The loop above ends when next returns false; this check tells a plain end of input from a
    // read error.
    EXPECT_EQ(reader.error(), 0);
    // A last line without a line feed is counted too: "a\nlast" must give 2.
    EXPECT_EQ(reader.line_number(), lines.size());
    std::fclose(file);
    return lines;
}

TEST(LineReader, CutsAtLineFeedsAndDropsOnlyTheCarriageReturnBeforeOne) {
    using V = std::vector<std::string>;
    EXPECT_EQ(lines_of("a\nb\n"), (V{"a", "b"}));
    EXPECT_EQ(lines_of("a\r\nb\r\n"), (V{"a", "b"}));
    EXPECT_EQ(lines_of("a\nlast"), (V{"a", "last"}));
    // At the end of the input a carriage return is dropped even though no line feed follows it.
    EXPECT_EQ(lines_of("last\r"), (V{"last"}));
    // The three lines end with a line feed, a carriage return and line feed, and a line feed. The
    // final one does not open a fourth, empty line.
    EXPECT_EQ(lines_of("\n\r\n\n"), (V{"", "", ""}));
    EXPECT_EQ(lines_of("fa\rcon\r\n"), (V{"fa\rcon"}));
    // Without the s suffix the input would stop at the first NUL and the reader would see just
    // "a".
    EXPECT_EQ(lines_of("a\0b\nc\0\n"s), (V{"a\0b"s, "c\0"s}));
}

TEST(LineReader, LinesLongerThanOneBlock) {
    const std::string long_line(200000, 'x');
    // The short first line makes the long one start at offset 2, away from the start of the input.
    // The last line is one byte longer and has no line feed, so it has to be completed by the end
    // of the input.
    const auto lines = lines_of("a\n" + long_line + "\nb" + long_line);
    // A fatal check, since the lines below index into the vector.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], long_line);
    EXPECT_EQ(lines[2], "b" + long_line);
}

// A line of up to 1 MiB comes whole; a longer one as its first bytes and
// its length, whether its end is met in the block it starts in or later,
// and the lines after it are read as usual.
TEST(LineReader, LinesOverTheLimitComeCutWithTheirLength) {
    constexpr std::size_t limit = qz::Line_reader::max_line;
    // This local type hides the Case of the tests above.
    struct Case {
        std::string line, end;
        std::uint64_t long_length;  // 0: the line comes whole
    };
    // The line ending does not count towards the limit: limit bytes followed by "\r\n" still come
    // whole, and limit + 1 bytes are reported as limit + 1 with either ending. The multiples of
    // the limit make the reader skip far ahead before it meets the end, and the last case meets
    // the end of the input instead of a line feed.
    const Case cases[] = {
        {std::string(limit, 'a'), "\n", 0},
        {std::string(limit, 'a'), "\r\n", 0},
        {std::string(limit + 1, 'b'), "\n", limit + 1},
        {std::string(limit + 1, 'b'), "\r\n", limit + 1},
        {std::string(5 * limit + 3, 'c'), "\r\n", 5 * limit + 3},
        {std::string(3 * limit, 'd'), "", 3 * limit},
    };
    for (const Case& c : cases) {
        // The lines are over a million bytes, so the trace names a case by its size.
        SCOPED_TRACE(std::to_string(c.line.size()) + " bytes");
        // Without a line ending "after" would become part of the long line, so it is left out in
        // that case.
        const std::string bytes = "first\n" + c.line + c.end + (c.end.empty() ? "" : "after\n");
        std::FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
        qz::Line_reader reader(file);
        std::string_view line;
        ASSERT_TRUE(reader.next(line));
        EXPECT_EQ(line, "first");
        ASSERT_TRUE(reader.next(line));
        EXPECT_EQ(reader.long_line(), c.long_length);
        // A cut line holds its first long_line_kept bytes, while long_line gives the full length.
        EXPECT_EQ(line, c.long_length ? c.line.substr(0, qz::Line_reader::long_line_kept) : c.line);
        if (!c.end.empty()) {
            ASSERT_TRUE(reader.next(line));
            EXPECT_EQ(line, "after");
            // The length must go back to 0, or an ordinary line after a long one would be taken
            // for a cut one.
            EXPECT_EQ(reader.long_line(), 0u);
        }
        EXPECT_FALSE(reader.next(line));
        EXPECT_EQ(reader.error(), 0);
        std::fclose(file);
    }
}

TEST(CodePage437, NulBecomesTheSymbolForNull) {
    // Each result is compared before the next call, so one buffer can serve them all.
    std::string scratch;
    EXPECT_EQ(qz::to_utf8("a\0b"s, scratch), "a\u2400b");
    EXPECT_EQ(qz::to_utf8("\0\x82"s, scratch), "\u2400\xC3\xA9");
}

TEST(CodePage437, UpperBytesBecomeUtf8ByOneTable) {
    std::string scratch;
    // Bytes below 0x80 other than NUL pass through unchanged, control bytes included.
    EXPECT_EQ(qz::to_utf8("plain \x01\x7F text", scratch), "plain \x01\x7F text");
    EXPECT_EQ(qz::to_utf8("caf\x82", scratch), "caf\xC3\xA9");            // é
    EXPECT_EQ(qz::to_utf8("90\xF8", scratch), "90\xC2\xB0");              // the degree sign
    EXPECT_EQ(qz::to_utf8("\x80\xFF", scratch), "\xC3\x87\xC2\xA0");      // Ç, no-break space
    EXPECT_EQ(qz::to_utf8("\xB0\xE0", scratch), "\xE2\x96\x91\xCE\xB1");  // light shade, alpha
    std::set<std::string> forms;
    // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would
    // not end.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        // A fresh string for each byte, as append_utf8 adds to what is already there.
        std::string utf8;
        qz::append_utf8(utf8, std::string(1, static_cast<char>(byte)));
        ASSERT_GE(utf8.size(), 2u);
        ASSERT_LE(utf8.size(), 3u);
        // The first byte must have its two top bits set, as a UTF-8 lead byte has: 0xC3 & 0xC0 is
        // 0xC0, while a continuation byte such as 0xA9 gives 0x80.
        EXPECT_EQ(static_cast<unsigned char>(utf8[0]) & 0xC0, 0xC0) << byte;
        forms.insert(utf8);
    }
    // 0x80 to 0xFF are 128 bytes, so 128 different results mean that no two bytes share a
    // character.
    EXPECT_EQ(forms.size(), 128u);
}

}  // namespace
