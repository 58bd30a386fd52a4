// Phrase tokenizer (placeholder until the token layers land).
#include "R_load.h"

Kind get_phrase(Load_block&, std::string& text) { text = "***END OF FILE***"; return End; }
Kind fold_kind(Kind kind) { return (kind == Number || kind == Word || kind == Etc) ? Word : kind; }
