// Word index file (placeholder: writes an empty "words.qz").
#include "R_bra.h"

void write_word_index(Program_state&) { out_Stream_file out("words.qz", true); }
