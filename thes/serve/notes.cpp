// Labels, references and the choice to hide obsolete words, as HTML.
#include "notes.h"

#include "html.h"
#include "pages.h"

namespace thes::web {
namespace {

thread_local bool hide_obsolete = false;

// What a tag shows of a label: a short form of the usual ones.
std::string short_name(const Word_label& label) {
    if (label.kind == "obsolete") return "obs.";
    static const std::pair<const char*, const char*> languages[] = {
        {"Latin", "Lat."}, {"French", "Fr."},   {"Italian", "It."},   {"German", "Ger."},
        {"Spanish", "Sp."}, {"Greek", "Gk."}, {"Japanese", "Jap."}, {"Russian", "Russ."},
    };
    if (label.kind == "language")
        for (const auto& [name, short_form] : languages)
            if (label.name == name || label.name.starts_with(std::string(name) + ":")) return short_form;
    // Another label as it is, a long one cut at a character's start.
    constexpr std::size_t longest = 24;
    if (label.name.size() <= longest) return label.name;
    std::size_t cut = longest;
    while (cut > 0 && (static_cast<unsigned char>(label.name[cut]) & 0xC0) == 0x80) --cut;
    return label.name.substr(0, cut) + "…";
}

// A path of the site as an address: each of its parts percent-encoded.
std::string encoded_path(const std::string& path) {
    std::string out;
    std::size_t start = 1;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        out += "/" + percent_encode(path.substr(start, end - start));
        start = end + 1;
    }
    return out.empty() ? "/" : out;
}

}  // namespace

Hiding_obsolete::Hiding_obsolete(bool hide) : before_(hide_obsolete) { hide_obsolete = hide; }
Hiding_obsolete::~Hiding_obsolete() { hide_obsolete = before_; }
bool hiding_obsolete() { return hide_obsolete; }

std::string kept(std::string address) {
    if (!hide_obsolete) return address;
    const std::size_t hash = address.find('#');
    const std::string fragment = hash == std::string::npos ? "" : address.substr(hash);
    if (hash != std::string::npos) address.resize(hash);
    return address + (address.find('?') == std::string::npos ? "?" : "&") + modern_parameter + "=1" + fragment;
}

std::string obsolete_switch(const std::string& path, const std::vector<std::pair<std::string, std::string>>& params) {
    std::string out = "<form class=\"obsolete\" action=\"" + escape(encoded_path(path)) + "\" method=\"get\">\n";
    for (const auto& [name, value] : params)
        if (name != modern_parameter)
            out += "<input type=\"hidden\" name=\"" + escape(name) + "\" value=\"" + escape(value) + "\">\n";
    out += std::string("<input type=\"checkbox\" id=\"hide-obsolete\" name=\"") + modern_parameter + "\" value=\"1\"" +
           (hide_obsolete ? " checked" : "") +
           "> <label for=\"hide-obsolete\">Hide obsolete words</label>\n<button type=\"submit\">Apply</button>\n</form>\n";
    return out;
}

std::string label_tag(const Word_label& label) {
    // A small image of text, named by the whole label: what is read out
    // and what a pointer shows is the whole of it, whatever is shown.
    const std::string full = escape(label.name);
    return "<span class=\"tag\" role=\"img\" aria-label=\"" + full + "\" title=\"" + full + "\">" +
           escape(short_name(label)) + "</span>";
}

std::string reference_html(const Reference& r, const std::string& head) {
    const std::string gloss = r.gloss.empty() ? "" : ": " + escape(r.gloss);
    if (r.kind == "head") {
        const std::string title = "#" + escape(r.target) + (r.names.empty() ? "" : " " + escape(r.names));
        const std::string linked =
            r.names.empty() ? title : "<a href=\"" + escape(head_address(r.target)) + "\">" + title + "</a>";
        return "<span class=\"see\">(see " + linked + gloss + ")</span>";
    }
    if (r.kind == "part of speech") {
        std::string pos = part_of_speech_name(r.target);
        if (pos.ends_with('.')) pos.pop_back();
        const std::string address = head_address(head) + "#" + paragraph_id(head, pos);
        return "<span class=\"see\">(see <a href=\"" + escape(address) + "\">" + escape(part_of_speech_name(r.target)) +
               "</a>" + gloss + ")</span>";
    }
    return "";
}

std::string paragraph_id(const std::string& head, const std::string& pos) {
    return "h" + percent_encode(head) + "-" + percent_encode(pos);
}

}  // namespace thes::web
