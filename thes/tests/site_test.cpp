// The server's parts that need no server: escaping and the checks of a
// request's text (a table of cases), the decoding of a request's target
// and the address of every word (each word of the real e-text routed
// back to itself), and the cache of answers (its bounds, a new file, and
// requests for one address waiting for the one that reads it).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "cache.h"
#include "form.h"
#include "html.h"
#include "pages.h"
#include "support.h"
#include "thes_data.h"

namespace {

using namespace thes::web;

TEST(Html, EscapesEveryTextWhereItLands) {
    EXPECT_EQ(escape("<script>\"x\" & 'y'</script>"), "&lt;script&gt;&quot;x&quot; &amp; &#39;y&#39;&lt;/script&gt;");
    EXPECT_EQ(escape("caf\xC3\xA9 \xE2\x88\x9E"), "caf\xC3\xA9 \xE2\x88\x9E");
    const std::string replaced = "\xEF\xBF\xBD";
    EXPECT_EQ(escape("a\xFF" "b\x01" "c\xC3"), "a" + replaced + "b" + replaced + "c" + replaced);
    EXPECT_EQ(percent_encode("matter of fact/..?&=#%\xC3\xA9"), "matter%20of%20fact%2F..%3F%26%3D%23%25%C3%A9");
}

TEST(Html, PathsAndTextsThatAreServedOrNot) {
    const std::pair<const char*, bool> paths[] = {
        {"/", true}, {"/word/matter of fact", true}, {"/word/caf\xC3\xA9", true}, {"/word/and/or", true},
        {"/word/...", true}, {"", false}, {"word", false}, {"/..", false}, {"/word/../x", false}, {"/./x", false},
        {"/word/a\\b", false}, {"/word/\xFF", false}, {"/word/\xC0\xAF", false},
        {"/word/\xED\xA0\x80", false}, {"/word/a\x7F", false},
    };
    for (const auto& [path, served] : paths) EXPECT_EQ(clean_path(std::string_view(path, std::strlen(path))), served) << path;
    EXPECT_FALSE(clean_path(std::string_view("/word/a\0b", 9)));
    EXPECT_TRUE(clean_text(""));
    EXPECT_FALSE(clean_text("tab\there"));
}

TEST(Form, QueryValuesAsFormsSendThem) {
    const Target t = parse_target("/api/suggest?q=fast=light&a=fast%3Dlight&b=matter+of+fact&&w&x=%&q=second&y=a%2Bb%2");
    EXPECT_EQ(t.path, "/api/suggest");
    EXPECT_EQ(t.param("q"), "fast=light");  // the first of a name
    EXPECT_EQ(t.param("a"), "fast=light");
    EXPECT_EQ(t.param("b"), "matter of fact");
    EXPECT_EQ(t.param("w"), "");
    EXPECT_EQ(t.param("x"), "%");
    EXPECT_EQ(t.param("y"), "a+b%2");
    EXPECT_EQ(parse_target("/word/a+b%2Fc%zz").path, "/word/a+b/c%zz");  // '+' is itself in a path
}

// Where a word's address leads: the path or the query the server reads
// it from.
std::string routed_word(const std::string& address) {
    const Target t = parse_target(address);
    if (!clean_path(t.path)) return "(refused)";
    if (t.path == "/word") return t.param("w");
    return t.path.starts_with("/word/") ? t.path.substr(6) : "(elsewhere)";
}

TEST(Addresses, EveryWordHasOneThatLeadsToIt) {
    const std::pair<const char*, const char*> words[] = {
        {"light", "/word/light"},     {".", "/word?w=."},        {"..", "/word?w=.."},   {"../x", "/word?w=..%2Fx"},
        {"/", "/word/%2F"},           {"%", "/word/%25"},        {"a\\b", "/word?w=a%5Cb"}, {"fast=light", "/word/fast%3Dlight"},
        {"a+b", "/word/a%2Bb"},       {"matter of fact", "/word/matter%20of%20fact"}, {"...", "/word/..."},
    };
    for (const auto& [word, address] : words) {
        EXPECT_EQ(word_address(word), address);
        EXPECT_EQ(routed_word(word_address(word)), word);
    }
    const std::filesystem::path real = qz_test::real_database_folder();
    if (real.empty()) GTEST_SKIP() << "no real e-text (../shared is absent): its words are not tried";
    thes::Thesaurus t((real / "thesaurus.sqlite").string());
    std::size_t words_tried = 0;
    t.each_key_row([&](std::string_view row) {
        for (std::size_t at = 0; at < row.size();) {
            const std::size_t end = std::min(row.find('\n', at), row.size());
            const std::string key(row.substr(at, end - at));
            EXPECT_EQ(routed_word(word_address(key)), key);
            ++words_tried;
            at = end + 1;
        }
    });
    EXPECT_GT(words_tried, 50000u) << words_tried;
}

Reply_ptr answer(const std::string& body) { return make_reply(200, "text/plain", body); }

TEST(Cache, KeepsTheLatestWithinItsBoundsForOneFile) {
    Cache cache(3, 1 << 20);
    for (const char* a : {"a", "b", "c"}) {
        EXPECT_FALSE(cache.find(1, a));
        cache.keep(1, a, answer(a));
    }
    EXPECT_EQ(cache.find(1, "a")->body, "a");  // now the latest used
    EXPECT_FALSE(cache.find(1, "d"));
    cache.keep(1, "d", answer("d"));           // "b" goes
    EXPECT_FALSE(cache.find(1, "b"));
    cache.forgo(1, "b");
    EXPECT_TRUE(cache.find(1, "a") && cache.find(1, "c") && cache.find(1, "d"));
    // A new file: nothing of the old one is given, nor kept any more.
    EXPECT_FALSE(cache.find(2, "a"));
    cache.keep(2, "a", answer("new a"));
    EXPECT_EQ(cache.find(2, "a")->body, "new a");
    EXPECT_FALSE(cache.find(1, "c"));
    cache.forgo(1, "c");
    cache.keep(1, "c", answer("old c"));
    EXPECT_FALSE(cache.find(2, "c"));
    cache.forgo(2, "c");
    // An answer too large for it is given to those waiting, never kept.
    Cache small(10, 1600);
    EXPECT_FALSE(small.find(1, "big"));
    small.keep(1, "big", answer(std::string(200, 'x')));
    EXPECT_FALSE(small.find(1, "big"));
    small.forgo(1, "big");
}

TEST(Cache, RequestsForAnAddressBeingReadWaitForIt) {
    Cache cache(10, 1 << 20);
    EXPECT_FALSE(cache.find(1, "a"));  // this request reads it
    auto waiting = std::async(std::launch::async, [&] { return cache.find(1, "a"); });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    cache.keep(1, "a", answer("read once"));
    EXPECT_EQ(waiting.get()->body, "read once");
    // One that ends without an answer lets the waiting read it themselves.
    EXPECT_FALSE(cache.find(1, "b"));
    auto next = std::async(std::launch::async, [&] { return cache.find(1, "b"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    cache.forgo(1, "b");
    EXPECT_FALSE(next.get());
}

}  // namespace
