// A request's target as the site reads it: the path, percent-decoded,
// and the query's values, decoded as HTML forms send them
// (application/x-www-form-urlencoded): pairs split at '&', a name from
// its value at the first '=' only (so "q=fast=light" is the value
// "fast=light"), '+' a blank, %XX a byte. In the path '+' stays itself.
// A '%' not followed by two hexadecimal digits stays as it is, as
// browsers send it ("/word/%" is the word "%"). Nothing here checks the
// bytes decoded: html.h's clean_path and clean_text do.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace thes::web {

struct Target {
    std::string path;  // decoded
    std::vector<std::pair<std::string, std::string>> params;  // decoded, in the order sent

    // The value of the first parameter of that name; "" when there is none.
    const std::string& param(std::string_view name) const;
};

// Splits and decodes "PATH[?QUERY]" (a fragment is never sent; one that
// is, is part of the query).
Target parse_target(std::string_view target);

// %XX as the byte; with `plus_is_blank`, '+' as ' '.
std::string percent_decode(std::string_view text, bool plus_is_blank);

}  // namespace thes::web
