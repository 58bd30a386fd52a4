// Conversion driver: opens the fixed file set, hands every significant
// line to the parser that owns it, and does the closing work.
//
// The e-text is opened, and its first block read, before any output is
// opened: a run that cannot read it leaves the folder exactly as it was.
//
// A Heading line goes to parse_headings, a HeadNumber line to
// parse_head_entry; each consumes its run of lines and gives back the
// line that ends it. Any other kind reaching the top level is reported
// through report_error and dropped. Nothing here is fatal.
//
// Once the last class file is closed, the class files of the numbers after
// it that an earlier run left behind are removed, so that every class file
// in the folder is of this run.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

std::string class_file_name(int number) {
    return number <= 1 ? "class1.QZ" : "class" + std::to_string(number) + ".qz";
}

namespace {

// Removes "class" + N + ".qz" for N from `first` on, while such a file
// exists. One that cannot be removed is reported and counted as an output
// that is not as it should be: a load of all class files would mix it in.
void remove_stale_class_files(int first) {
    for (int number = first;; ++number) {
        const std::string name = class_file_name(number);
        struct stat info;
        if (lstat(name.c_str(), &info) != 0) return;
        if (unlink(name.c_str()) == 0) continue;
        report_file_failure(name, " Cannot remove a class file left by an earlier run.\n", errno);
        count_output_failure();
    }
}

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

void run_conversion(Program_state& program, in_Stream& input) {
    // Declared in opening order, so they are torn down as the run ends:
    // the block, the class file, the trace.
    out_Stream_file trace("out_stre.txt", true);
    out_Stream_file class_file(class_file_name(1), true);
    Load_block block(input, class_file, program);

    write_schema(class_file);
    dispatch_lines(block, trace);

    class_file.close();
    remove_stale_class_files(std::max(block.class_count, 1) + 1);
    trace.close();
    write_word_dictionary(program);
    write_word_index(program);
    write_phrase_dictionary(program);
}

bool convert_etext() {
    in_Stream_file input("thes1911.asc", true);
    if (!input.is_open()) return false;
    const int failures_before = output_failures();
    Program_state program;
    open_remarks(program);
    run_conversion(program, input);
    close_remarks(program);
    return output_failures() == failures_before;
}
