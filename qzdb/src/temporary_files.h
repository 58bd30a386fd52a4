// Temporary files beside a target that their maker holds locked, and the
// leftovers of makers that were killed outright (SIGKILL, a power cut).
//
// A temporary file is PREFIX followed by six letters or digits (mkstemp's
// XXXXXX). Its maker holds an exclusive flock on it from its creation
// until it is renamed or removed, so a file of such a name that no
// process has locked is a leftover, and is removed. A lock on the folder
// keeps a new file from being taken for a leftover before its maker
// locks it: shared while a maker creates and locks its file (`claim`),
// exclusive while leftovers are looked for. Shared by qz2sqlite (its
// database's temporary file) and thes (the files of an export).
#pragma once

#include <string>

namespace qz {

constexpr std::size_t temporary_random_part = 6;

// Whether `name` is PREFIX and six letters or digits.
bool is_temporary_name(const char* name, const std::string& prefix);

// Removes the file `name` of the folder `dir` when it is a leftover: a
// regular file that no process holds, still of that name once locked.
void remove_if_leftover(int dir, const char* name);

// Removes every leftover of `prefix` that a listing of the folder `dir`
// (open for reading) shows.
void remove_leftovers(int dir, const std::string& prefix);

// Whether `fd`, a file just made as `name` in `dir`, is its maker's: it
// takes the lock, and the name still names it. A maker that took it for a
// leftover in the moment before holds the lock or has removed it.
bool claim(int fd, int dir, const std::string& name);

}  // namespace qz
