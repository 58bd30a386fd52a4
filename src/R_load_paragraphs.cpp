// Paragraph parser (placeholder).
#include "R_load.h"

int parse_paragraph(Load_block&, out_Stream&, const std::string&) { return 0; }
