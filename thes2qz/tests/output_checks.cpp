// Checks of a conversion's outputs that hold whatever the input: the
// shape of the dictionaries, the class files, the remarks and the word
// index, and standard output against the trace. The tests of damaged and
// hostile e-texts run every case through them.
#include "output_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string_view>
#include <unordered_set>

namespace test {
namespace {

namespace fs = std::filesystem;

const char* const fixed_outputs[] = {"class1.QZ", "out_stre.txt", "remarks.qz",
                                     "out_dict.txt", "words.qz", "out_comp.txt"};
const std::string remarks_header = "Rem2:LINK(Remarks:(&Segm),Rem of:STR)";

}  // namespace

// A dictionary file as the converter writes it, from its keys (as shown)
// and counts in key order.
std::string dictionary(const std::vector<std::pair<std::string, int>>& entries) {
    std::string text = "NEXT PRINT NUM=" + std::to_string(entries.size()) +
                       " List-count=" + std::to_string(entries.size()) + "\n";
    long total = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& [key, count] = entries[i];
        text += std::to_string(i) + "\t " + key + (key.size() < 7 ? "\t" : "") + "\t " + std::to_string(count) + "\n";
        total += count;
    }
    return text + "TOTAL\t\t" + std::to_string(total) + "\n";
}

// The entries of a dictionary file, after checking its shape: a header
// whose two numbers agree, one line per entry numbered from 0, each ending
// in its count (after a second tab when the key is under 7 characters),
// and a total that is the sum of the counts.
std::vector<std::pair<std::string, long>> dictionary_entries(const std::string& path) {
    std::vector<std::pair<std::string, long>> entries;
    const std::string text = read_file(path);
    std::string_view rest = text;
    auto next_line = [&rest](std::string_view& line) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) return false;
        line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        return true;
    };
    std::string_view line;
    std::cmatch header;
    if (!next_line(line) ||
        !std::regex_match(line.begin(), line.end(), header, std::regex("NEXT PRINT NUM=(\\d+) List-count=(\\d+)"))) {
        ADD_FAILURE() << path << ": no header line";
        return entries;
    }
    EXPECT_EQ(header[1], header[2]) << path;
    const std::size_t count = std::stoul(header[1]);
    entries.reserve(count);
    long total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string position = std::to_string(i) + "\t ";
        if (!next_line(line) || line.substr(0, position.size()) != position) {
            ADD_FAILURE() << path << ": entry line " << i + 1 << " missing or misnumbered";
            return entries;
        }
        const std::size_t last_tab = line.rfind("\t ");
        std::string_view key = line.substr(position.size(), last_tab - position.size());
        const std::string_view number = line.substr(last_tab + 2);
        const bool short_key = !key.empty() && key.back() == '\t';
        if (short_key) key.remove_suffix(1);
        if (last_tab < position.size() || number.empty() ||
            number.find_first_not_of("0123456789") != std::string_view::npos || key.empty() ||
            short_key != (key.size() < 7)) {
            ADD_FAILURE() << path << ": malformed entry line " << i + 1 << ": " << line;
            return entries;
        }
        entries.emplace_back(std::string(key), std::stol(std::string(number)));
        total += entries.back().second;
    }
    EXPECT_TRUE(next_line(line) && line == "TOTAL\t\t" + std::to_string(total)) << path << ": " << line;
    EXPECT_TRUE(rest.empty()) << path << ": lines after the total";
    return entries;
}

std::vector<std::string> class_files(const Scratch_dir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name == "class1.QZ" || std::regex_match(name, std::regex("class[0-9]+\\.qz"))) names.push_back(name);
    }
    return names;
}

// Standard output holds head lines (a tab, then the line right-aligned),
// head summary lines and error lines; the last two kinds went to the trace
// first, in the same order.
static void expect_console_matches_trace(const std::string& out, const std::string& trace) {
    auto reported = [](const std::string& line) {
        return line.starts_with("Error res=") || line.starts_with("\t\t\t  C=");
    };
    std::vector<std::string> from_console;
    for (const std::string& line : lines_of(out)) {
        const bool head_line = line.starts_with("\t") && !line.starts_with("\t\t");
        if (head_line) continue;
        EXPECT_TRUE(reported(line)) << "unexpected console line: " << line.substr(0, 200);
        from_console.push_back(line);
    }
    std::vector<std::string> from_trace;
    for (const std::string& line : lines_of(trace))
        if (reported(line)) from_trace.push_back(line);
    EXPECT_TRUE(from_console == from_trace) << from_console.size() << " console lines, " << from_trace.size()
                                            << " in the trace";
}

// What holds after every run whose outputs could all be written.
void expect_sound_outputs(const Scratch_dir& dir, const Run_result& run) {
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
    for (const char* name : fixed_outputs) EXPECT_TRUE(fs::is_regular_file(dir.file(name))) << name;

    EXPECT_EQ(read_file(dir.file("class1.QZ")).substr(0, schema().size()), schema());
    for (const std::string& name : class_files(dir)) {
        const std::string text = read_file(dir.file(name));
        const std::string statements = name == "class1.QZ" ? text.substr(std::min(schema().size(), text.size())) : text;
        EXPECT_TRUE(statements.empty() || (statements.front() != '\n' && statements.ends_with("\n"))) << name;
        EXPECT_EQ(statements.find("\n\n"), std::string::npos) << name << ": an empty statement line";
    }

    const auto remarks = file_lines(dir.file("remarks.qz"));
    if (!remarks.empty()) {
        EXPECT_EQ(remarks.front(), remarks_header);
    }
    for (std::size_t i = 1; i < remarks.size(); ++i)
        EXPECT_TRUE(remarks[i].starts_with(" Desc(") || remarks[i].starts_with(" Rem2(") ||
                    remarks[i].starts_with(" Source("))
            << "remarks line " << i << ": " << remarks[i];

    dictionary_entries(dir.file("out_dict.txt"));
    // words.qz indexes the keys of out_comp.txt.
    const auto phrase_entries = dictionary_entries(dir.file("out_comp.txt"));
    std::unordered_set<std::string_view> phrase_keys;
    for (const auto& entry : phrase_entries) phrase_keys.insert(entry.first);
    for (const std::string& line : file_lines(dir.file("words.qz"))) {
        const std::size_t comma = line.find(',');
        ASSERT_TRUE(line.starts_with(" In(") && line.ends_with(")") && comma != std::string::npos) << line;
        ASSERT_TRUE(phrase_keys.count(std::string_view(line).substr(4, comma - 4))) << "not in out_comp.txt: " << line;
    }

    expect_console_matches_trace(run.out, read_file(dir.file("out_stre.txt")));
}
}  // namespace test
