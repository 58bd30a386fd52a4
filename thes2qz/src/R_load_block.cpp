// The parse context: construction and teardown of the Load_block.
#include "R_load.h"

Load_block::Load_block(in_Stream& input_stream, out_Stream& output_stream, Program_state& program_state)
    : input(input_stream), output(output_stream), program(program_state) {}

Load_block::~Load_block() { output.close(); }
