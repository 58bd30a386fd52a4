// The JSON reader of the tests: recursive descent over the bytes.
#include "json_reader.h"

#include <stdexcept>

namespace qz_test {
namespace {

class Reader {
public:
    explicit Reader(const std::string& text) : s_(text) {}

    Json document() {
        Json value = read();
        blanks();
        if (at_ != s_.size()) fail("text after the document");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(at_));
    }
    void blanks() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\t' || s_[at_] == '\r')) ++at_;
    }
    bool take(char c) {
        blanks();
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!take(c)) fail(std::string("'") + c + "' expected");
    }
    bool word(const char* w) {
        const std::string t(w);
        if (s_.compare(at_, t.size(), t) != 0) return false;
        at_ += t.size();
        return true;
    }

    Json read() {
        blanks();
        if (at_ == s_.size()) fail("a value expected");
        Json v;
        const char c = s_[at_];
        if (c == '{') {
            ++at_;
            v.type = Json::object;
            if (take('}')) return v;
            do {
                blanks();
                const std::string name = string_text();
                expect(':');
                v.fields[name] = read();
            } while (take(','));
            expect('}');
        } else if (c == '[') {
            ++at_;
            v.type = Json::array;
            if (take(']')) return v;
            do v.items.push_back(read());
            while (take(','));
            expect(']');
        } else if (c == '"') {
            v.type = Json::string;
            v.text = string_text();
        } else if (word("true") || word("false")) {
            v.type = Json::boolean;
            v.flag = c == 't';
        } else if (word("null")) {
            v.type = Json::null;
        } else {
            const std::size_t start = at_;
            while (at_ < s_.size() && std::string("+-0123456789.eE").find(s_[at_]) != std::string::npos) ++at_;
            if (at_ == start) fail("a value expected");
            v.type = Json::number;
            v.text = s_.substr(start, at_ - start);
        }
        return v;
    }

    unsigned hex4() {
        if (at_ + 4 > s_.size()) fail("a short \\u escape");
        const unsigned value = std::stoul(s_.substr(at_, 4), nullptr, 16);
        at_ += 4;
        return value;
    }

    static void append_utf8(std::string& out, unsigned c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    std::string string_text() {
        if (at_ == s_.size() || s_[at_] != '"') fail("a string expected");
        ++at_;
        std::string out;
        for (;;) {
            if (at_ == s_.size()) fail("an unended string");
            const char c = s_[at_++];
            if (c == '"') return out;
            if (static_cast<unsigned char>(c) < 0x20) fail("a control byte in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ == s_.size()) fail("an unended escape");
            const char e = s_[at_++];
            switch (e) {
                case '"': case '\\': case '/': out += e; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    unsigned code = hex4();
                    if (code >= 0xD800 && code < 0xDC00 && word("\\u")) code = 0x10000 + ((code - 0xD800) << 10) + (hex4() - 0xDC00);
                    append_utf8(out, code);
                    break;
                }
                default: fail("an unknown escape");
            }
        }
    }

    const std::string& s_;
    std::size_t at_ = 0;
};

}  // namespace

const Json& Json::operator[](const std::string& name) const {
    const auto found = fields.find(name);
    if (type != object || found == fields.end()) throw std::runtime_error("JSON: no field " + name);
    return found->second;
}

const Json& Json::operator[](std::size_t i) const {
    if (type != array || i >= items.size()) throw std::runtime_error("JSON: no item " + std::to_string(i));
    return items[i];
}

std::vector<std::string> Json::strings() const {
    std::vector<std::string> result;
    for (const Json& item : items) result.push_back(item.text);
    return result;
}

Json parse_json(const std::string& document) { return Reader(document).document(); }

}  // namespace qz_test
