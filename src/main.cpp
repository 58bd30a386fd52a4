// thes2qz: converts the 1911 thesaurus e-text "thes1911.asc" in the current
// directory into a semantic-network database load. Takes no arguments and
// always ends with exit status 0; every problem is reported on the way.
#include "R_bra.h"
#include "R_load.h"

int main() {
    Program_state program;
    open_remarks(program);
    run_conversion(program);
    close_remarks(program);
    return 0;
}
