// Character tokenizer (placeholder until the token layers land).
#include "R_load.h"

// Answers without reading the block: the functions returning a Kind give End, expect_char_token
// gives 0, and a text argument is left empty.
Kind next_char_token(Load_block&, std::string& text) { text.clear(); return End; }
Kind get_char_token(Load_block&, std::string& text) { text.clear(); return End; }
Kind get_token_skip_comments(Load_block&, std::string& text) { text.clear(); return End; }
int expect_char_token(Load_block&, Kind, std::string& text) { text.clear(); return 0; }
Kind skip_to_char_token(Load_block&, Kind) { return End; }
