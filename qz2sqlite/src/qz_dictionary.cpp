// The frequency dictionaries: header, entries and total read, the
// figures checked against one another (findings of the kind
// dictionary_mismatch), the entries ranked and written as soon as the
// whole file is read.
#include <algorithm>

#include "cp437.h"
#include "qz_load_state.h"

namespace qz {

void Loader::State::dictionary_line(std::string_view line_text) {
    read_dictionary_line(line_text, dict);
    switch (dict.form) {
        case Dict_form::Unfit: return unfit(dict.reason);
        case Dict_form::Header:
            if (dictionary.header || dictionary.entries) return unfit("a header line after the first line");
            dictionary.header = true;
            dictionary.header_num = dict.first;
            dictionary.header_list = dict.second;
            dictionary.header_line = line_number;
            return;
        case Dict_form::Total:
            if (dictionary.total) return unfit("a second TOTAL line");
            dictionary.total = true;
            dictionary.total_value = dict.first;
            dictionary.total_line = line_number;
            return;
        case Dict_form::Entry: return dictionary_entry();
    }
}

void Loader::State::dictionary_entry() {
    if (dict.first != dictionary.entries && !dictionary.order_reported) {
        dictionary.order_reported = true;
        mismatch(line_number, text,
                 "entry " + decimal(dictionary.entries + 1) + " has the position " + decimal(dict.first) +
                     " (positions count from 0)");
    }
    ++dictionary.entries;
    // Each count has at most 18 digits; their sum may outgrow an SQLite
    // integer, and then stops growing.
    if (!dict.overflow && !dictionary.sum_too_big) {
        if (dict.second > largest_figure - dictionary.sum)
            dictionary.sum_too_big = true;
        else
            dictionary.sum += dict.second;
    }
    frequencies.push_back({std::string(to_utf8(dict.key, scratch)), dict.second, dict.overflow, dict.first, line_number});
}

void Loader::State::end_dictionary() {
    const Dictionary_state& d = dictionary;
    if (!d.header) {
        mismatch(0, "", "the file has no header line");
    } else if (d.header_num != d.entries || d.header_list != d.entries) {
        mismatch(d.header_line,
                 "NEXT PRINT NUM=" + decimal(d.header_num) + " List-count=" + decimal(d.header_list),
                 "the header counts " + decimal(d.header_num) + " and " + decimal(d.header_list) +
                     " entries; the file has " + decimal(d.entries));
    }
    const std::string too_big = "more than " + decimal(largest_figure) + ", the largest number the database holds";
    if (!d.total) {
        mismatch(0, "", "the file has no TOTAL line");
    } else if (d.sum_too_big) {
        mismatch(d.total_line, "TOTAL\t\t" + decimal(d.total_value),
                 "the TOTAL line says " + decimal(d.total_value) + "; the counts add up to " + too_big);
    } else if (d.total_value != d.sum) {
        mismatch(d.total_line, "TOTAL\t\t" + decimal(d.total_value),
                 "the TOTAL line says " + decimal(d.total_value) + "; the counts add up to " + decimal(d.sum));
    }
    figures->entries = d.entries;
    if (d.sum_too_big && !d.total) mismatch(0, "", "the counts add up to " + too_big);
    figures->total = d.sum;
    figures->total_too_big = d.sum_too_big;
    // Rank 1 is the largest count; equal counts keep the order of the file,
    // and entries without a count come last.
    std::stable_sort(frequencies.begin(), frequencies.end(), [](const Frequency& a, const Frequency& b) {
        return !a.overflow && (b.overflow || a.count > b.count);
    });
    write_dictionary();
}

// In the order of rank, while the next file is read.
void Loader::State::write_dictionary() {
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const Frequency& f = frequencies[i];
        rows.frequency(dictionary_name(), i + 1, f.key, f.count, f.overflow, f.position, file_id, f.line);
    }
    frequencies.clear();
}

void Loader::State::mismatch(std::uint64_t at, std::string_view line_text, const std::string& detail) {
    findings.add(Kind::dictionary_mismatch, figures->name, at, line_text, detail);
}

}  // namespace qz
