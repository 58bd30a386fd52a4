// Where an answer goes: standard output, or a pager.
//
// On a terminal, an answer longer than the screen goes through the pager,
// as git and man do: $PAGER (set and not empty), else "less -FRX". PAGER
// is split at blanks into a program and its arguments and started
// without a shell, so that what it holds never runs as a command line;
// a PAGER of "cat" writes the answer as it is. A pager that cannot be
// started leaves the answer to standard output. The answer is written
// whole; a pager that quits before reading it all is no failure.
#pragma once

#include <cstddef>
#include <string>

namespace thes {

struct Terminal {
    bool is_terminal = false;  // standard output is a terminal
    std::size_t columns = 0, rows = 0;  // its size, 0 when unknown
};

Terminal standard_output();

// Writes the answer, through the pager when `page` and the answer is
// longer than the terminal's rows; "" when it was written, else why not.
std::string write_answer(const std::string& answer, const Terminal& terminal, bool page);

// Writes every byte to `fd` (through short writes and EINTR); false, with
// errno set, when a write fails.
bool write_all(int fd, const std::string& bytes);

}  // namespace thes
