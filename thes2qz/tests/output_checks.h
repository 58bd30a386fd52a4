// Checks of a conversion's outputs that hold whatever the input (the
// tests of damaged and hostile e-texts run every case through them).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support.h"

namespace test {

// A dictionary file as the converter writes it, from its keys (as shown)
// and counts in key order.
std::string dictionary(const std::vector<std::pair<std::string, int>>& entries);

// The entries of a dictionary file, after checking its shape (a failure
// of the test where it is wrong).
std::vector<std::pair<std::string, long>> dictionary_entries(const std::string& path);

// The class files in the folder: class1.QZ, class2.qz, ...
std::vector<std::string> class_files(const Scratch_dir& dir);

// What holds after every run whose outputs could all be written: status 0,
// nothing on standard error, every output there and well formed, the word
// index within the phrase dictionary, standard output as the trace has it.
void expect_sound_outputs(const Scratch_dir& dir, const Run_result& run);

}  // namespace test
