// Word tokenizer (placeholder until the token layers land).
#include "R_load.h"

Kind get_word(Load_block&, std::string& text) { text.clear(); return End; }
int expect_word(Load_block&, Kind) { return 0; }
bool is_letter_abbreviation(const std::string&) { return false; }
