// Statements of the load: the hierarchy (Pof, Ndx), the heads (Heads, Ndx,
// Ref, Desc, Rel and the summary line), the paragraph objects (Parag,
// Group, Segm), the word links, and the remarks file.
//
// Statements go to the block's class file, which is always the file of the
// class being parsed; remarks go to the program-wide remarks file, whose
// header line is written once, before its first remark.
#include <cstdio>
#include <string>

#include "R_bra.h"

namespace {

// The trace indents a heading by two blanks per level, 16 at level 8.
constexpr char level_indent[] = "                ";

void print_line(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

// One "Ndx" line from `name` (at level `index`) and from every non-empty
// level above it, to `member`.
void write_index_chain(Load_block& block, std::string name, int index, const std::string& member) {
    while (index != -1) {
        write_line_of(block.output, {" Ndx(", name, ",", member, ")"});
        name = upper_level_name(block, index, index);
    }
}

std::string head_summary(const Load_block& block) {
    std::string summary = "\t\t\t  C=" + block.head_number + ":" + block.head_name;
    if (!block.head_name2.empty()) summary += ", name2=" + block.head_name2;
    if (!block.rel1.empty()) {
        summary += ",{" + block.rel1 + "=" + block.rel2;
        if (!block.rel3.empty()) summary += "," + block.rel3;
        summary += "}";
    }
    if (!block.desc1.empty()) summary += " -->" + block.desc1;
    if (!block.desc2.empty()) summary += "-->" + block.desc2;
    if (!block.pos.empty()) summary += " <- " + block.pos;
    return summary;
}

// What a word or a remark belongs to: the open segment, or the head when
// no segment is open.
const std::string& segment_or_head(const Load_block& block) {
    return block.segment_path.empty() ? block.head_key : block.names.segment();
}

}  // namespace

void write_level(Load_block& block, out_Stream& trace) {
    const std::string& name = level_name_of(block, block.level);
    write_line_of(trace, {std::string_view(level_indent, 2 * static_cast<std::size_t>(block.level)), name});
    if (block.level == 0) return;
    int index = -1;
    const std::string upper = upper_level_name(block, block.level, index);
    if (upper.empty()) return;
    write_line_of(block.output, {" Pof(", name, ",", upper, ")"});
    write_index_chain(block, upper, index, name + ":Partition");
}

void write_head(Load_block& block, out_Stream& trace) {
    block.head_key = block.head_name;
    if (!block.head_name2.empty()) block.head_key += "-" + block.head_name2;
    block.head_key += "." + block.head_number;

    const std::string& name = level_name_of(block, block.level);
    if (!name.empty()) {
        write_line_of(block.output, {" Heads(", name, ",", block.head_key, ")"});
        write_index_chain(block, name, block.level, block.head_key + ":Head");
    }
    write_line_of(block.output, {"  Ref(", block.head_key, ",", block.head_number, ")"});
    for (const std::string* desc : {&block.desc1, &block.desc2}) {
        if (!desc->empty()) write_line_of(block.output, {"  Desc(", block.head_key, ",\"", *desc, "\")"});
    }
    if (!block.rel1.empty()) {
        write_line_of(block.output, {"  Rel(", block.head_key, ",", block.rel1, ",", block.rel2, ")"});
        if (!block.rel3.empty())
            write_line_of(block.output, {"  Rel(", block.head_key, ",", block.rel1, ",", block.rel3, ")"});
    }
    const std::string summary = head_summary(block);
    trace.write_line(summary);
    print_line(summary);
}

void write_parag(Load_block& block) {
    block.names.declare_parag(block.head_key, block.pos);
    write_line_of(block.output, {block.names.parag(), ":Parag"});
}

// The group path is "\", the part of speech, "\" and the group's own name.
void write_group(Load_block& block) {
    block.names.declare_group(std::string_view(block.group_path).substr(block.pos.size() + 2));
    write_line_of(block.output, {block.names.group(), ":Group"});
}

// The segment path is the group path, "\" and the segment's own name.
void write_segm(Load_block& block) {
    block.names.declare_segment(std::string_view(block.segment_path).substr(block.group_path.size() + 1));
    write_line_of(block.output, {block.names.segment(), ":Segm"});
}

void write_word(Load_block& block, const std::string& word_key) {
    write_line_of(block.output, {" ", block.pos, "(", segment_or_head(block), ",", word_key, ")"});
    block.last_word = word_key;
}

void write_remark(Load_block& block, std::string& text) {
    Program_state& program = block.program;
    if (program.remarks_header_due) {
        program.remarks_header_due = false;
        program.remarks.write_line("Rem2:LINK(Remarks:(&Segm),Rem of:STR)");
    }
    if (block.group_path.empty()) {
        write_line_of(program.remarks, {" Desc(", block.head_key, ",\"", text, "\")"});
    } else if (block.last_word.empty()) {
        write_line_of(program.remarks, {" Rem2(", segment_or_head(block), ",\"", text, "\")"});
    } else {
        if (!has_no_delimiter(text)) {
            replace_delimiters(text, ' ');
            trim_text(text);
        }
        write_line_of(program.remarks, {" Source(", block.last_word, ",", text, ")"});
    }
}

void open_remarks(Program_state& program) {
    program.remarks_header_due = true;
    program.remarks.open("remarks.qz", true);
}

void close_remarks(Program_state& program) { program.remarks.close(); }
