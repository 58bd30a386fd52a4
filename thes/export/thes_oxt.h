// thes1911.oxt: the MyThes export as a LibreOffice extension, one file
// for Tools > Extension Manager > Add (or `unopkg add thes1911.oxt`, run
// as the user whose LibreOffice it is). It holds:
//
// - description.xml: the identifier (oxt_identifier), the version (that
//   of thes), the name shown, the publisher, and the text the Extension
//   Manager shows, which says that the thesaurus is in the public domain;
// - META-INF/manifest.xml, which names dictionaries.xcu;
// - dictionaries.xcu, which gives LibreOffice the thesaurus files and the
//   locales they serve: en-US and en-GB (LibreOffice takes one thesaurus
//   per locale, so this one replaces the English (USA) thesaurus while it
//   is installed, and serves English (UK), for which Debian has none);
// - the two thesaurus files, as written beside it.
//
// The ZIP file is made in memory by libzip, its members deflated at the
// fastest level (the file is a sixth larger than at the default level)
// and dated at a fixed time, so that the same files give the same bytes.
#pragma once

#include <string>
#include <string_view>

namespace thes {

// What `unopkg remove` takes.
inline constexpr const char* oxt_identifier = "example.thes1911.thesaurus";

// The bytes of the extension holding the thesaurus files `dat` and `idx`,
// named `name` + ".dat" and ".idx"; throws Export_error naming `target`
// when libzip fails.
std::string make_oxt(const std::string& name, std::string_view dat, std::string_view idx, const std::string& target);

}  // namespace thes
