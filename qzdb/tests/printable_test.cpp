// Text made safe for a terminal, and for the files of the exports.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "printable.h"

namespace {

TEST(Printable, ControlsBytesThatAreNotUtf8AndDirectionOverridesAreShownNotObeyed) {
    const std::pair<std::string, std::string> cases[] = {
        {"light", "light"},
        {"caf\xC3\xA9 \xE2\x88\x9E", "caf\xC3\xA9 \xE2\x88\x9E"},  // UTF-8 as it is
        {"#420\x1B]0;pwned\x07\x1B[2J", "#420\\x1B]0;pwned\\x07\\x1B[2J"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"tab\there\n", "tab\\x09here\\x0A"},
        {"del\x7F", "del\\x7F"},
        {"csi\xC2\x9B" "2J", "csi\\u{9B}2J"},      // a C1 control given as UTF-8
        {"\xC2\x80\xC2\x9F\xC2\xA0", "\\u{80}\\u{9F}\xC2\xA0"},  // C1's first and last; a no-break space stays
        {"raw\x9B" "2J", "raw\\x9B2J"},            // the same byte alone is no UTF-8
        {"\xFF\xC3", "\\xFF\\xC3"},                // a byte that is never UTF-8, a character cut short
        {"\xC0\xAF", "\\xC0\\xAF"},                // an overlong '/'
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},       // a surrogate
        {"abc\xE2\x80\xAE" "fed", "abc\\u{202E}fed"},   // a right-to-left override
        {"\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9", "\\u{202A}\\u{2066}\\u{2069}"},
        {"\xE2\x80\x8F", "\xE2\x80\x8F"},          // a direction mark turns nothing around
        {"back\\slash", "back\\slash"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(qz::printable(text), shown) << shown;
}

TEST(Printable, FilesGetValidUtf8AndPlainTextNoControls) {
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(qz::valid_utf8("caf\xC3\xA9"), "caf\xC3\xA9");
    EXPECT_EQ(qz::valid_utf8("a\xFF" "b\xC3"), "a" + replacement + "b" + replacement);
    EXPECT_EQ(qz::valid_utf8("\xE2\x82"), replacement + replacement);
    EXPECT_EQ(qz::valid_utf8("\x1B\xC2\x9B"), "\x1B\xC2\x9B");  // controls are the format's to treat
    EXPECT_EQ(qz::plain_text("a\x1B[2J\xC2\x9B" "b\x7F\tc\xFF"), "a[2Jbc" + replacement);
    EXPECT_EQ(qz::plain_text("caf\xC3\xA9 \xE2\x80\xAE"), "caf\xC3\xA9 \xE2\x80\xAE");
}

}  // namespace
