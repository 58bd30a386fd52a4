// What `thes --export` takes, checked before anything is read: the formats
// and the IRI of --base. The exports themselves are a program of their own
// (thes_launch.h).
#pragma once

#include <string>
#include <vector>

namespace thes {

// Where the IRIs of the SKOS export start unless --base names another: a
// name under the top-level domain kept for examples, which no one can own.
#define THES_DEFAULT_BASE_IRI "https://thes1911.example/"

struct Export_options {
    std::string base_iri;  // SKOS: where the thesaurus's IRIs start ("" for the default)
};

// The formats, by the names `--export` takes.
const std::vector<std::string>& export_formats();

// Why `iri` cannot start the IRIs of the SKOS export, "" when it can (or
// is empty): it must be valid UTF-8, absolute ("scheme:..."), with no
// blank, control character (C0, DEL, C1) or character that Turtle's <...>
// cannot hold (<>"{}|^`\\), and end in "/" or "#", which keeps the names
// that follow it apart from it.
std::string check_base_iri(const std::string& iri);

}  // namespace thes
