// The writers of the network database load: the schema of the first class
// file, the hierarchy and head statements, the paragraph, group, segment
// and word statements, the remarks file and the word index file.
//
// Statements go to the block's class file, trace lines to the trace stream
// the caller passes; nothing here reads input or reports errors.
#pragma once

#include <string>

#include "R_load.h"
#include "R_out.h"

// Writes the 299 schema lines.
void write_schema(out_Stream& out);

// The trace line and the Pof / Ndx statements of the heading just parsed.
void write_level(Load_block& block, out_Stream& trace);
// Sets head_key and writes the head's statements and its summary line (on
// the trace and on standard output).
void write_head(Load_block& block, out_Stream& trace);

void write_parag(Load_block& block);
void write_group(Load_block& block);
void write_segm(Load_block& block);
// The word statement; afterwards last_word holds `word_key`.
void write_word(Load_block& block, const std::string& word_key);
// One statement in the remarks file: a description of the head, a remark
// on the segment, or the source of the last word (whose text is blanked
// and trimmed in place).
void write_remark(Load_block& block, std::string& text);

// Opens the remarks file "remarks.qz" of the run; closes it.
void open_remarks(Program_state& program);
void close_remarks(Program_state& program);

// Writes "words.qz" from the keys of the phrase dictionary.
void write_word_index(Program_state& program);
