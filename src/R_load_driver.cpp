// Conversion driver: opens the fixed file set, hands every significant
// line to the parser that owns it, and does the closing work.
//
// A Heading line goes to parse_headings, a HeadNumber line to
// parse_head_entry; each consumes its run of lines and gives back the
// line that ends it. Any other kind reaching the top level is reported
// through report_error and dropped. Nothing here is fatal.
#include <cstdio>
#include <string>

#include "R_bra.h"
#include "R_load.h"

int report_error(const Load_block& block, out_Stream& trace, int code) {
    std::string error_line = "Error res=" + std::to_string(code) + "," + block.line;
    trace.write_line(error_line);
    error_line += '\n';
    std::fwrite(error_line.data(), 1, error_line.size(), stdout);
    return code;
}

Kind next_line_kind(Load_block& block) {
    Kind kind;
    do {
        kind = classify_line(block);
    } while (kind == Comment || kind == CommentOpen || kind == CommentClose);
    return kind;
}

namespace {

void dispatch_lines(Load_block& block, out_Stream& trace) {
    for (;;) {
        Kind kind = next_line_kind(block);
        if (kind <= End) return;
        if (kind == Heading) {
            parse_headings(block, trace);
        } else if (kind == HeadNumber) {
            parse_head_entry(block, trace);
        } else {
            report_error(block, trace, kind);
        }
    }
}

}  // namespace

void run_conversion(Program_state& program) {
    // Declared in opening order, so they are torn down as the run ends:
    // the block, the class file, the input, the trace.
    out_Stream_file trace("out_stre.txt", true);
    in_Stream_file input("thes1911.asc", true);
    out_Stream_file class_file("class1.QZ", true);
    Load_block block(input, class_file, program);

    write_schema(class_file);
    dispatch_lines(block, trace);

    class_file.close();
    trace.close();
    write_word_dictionary(program);
    write_word_index(program);
    write_phrase_dictionary(program);
}
