// The LibreOffice extension of the MyThes export, zipped by libzip.
#include "thes_oxt.h"

#include <zip.h>

#include <ctime>
#include <memory>
#include <vector>

#include "thes_export.h"

namespace thes {
namespace {

// Builds the extension as one ZIP archive in memory and returns its bytes, so that the caller
// writes the file. Four constant texts are the fixed parts; two of them hold marks between @
// signs, which are filled in first. The filled texts and the caller's dat and idx then become the
// members of the archive, all with one fixed date. Closing the archive writes it into a libzip
// buffer, from which the bytes are read back. Failures of libzip leave as Export_error.
constexpr const char* description_xml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<description xmlns=\"http://openoffice.org/extensions/description/2006\"\n"
    "    xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
    " <identifier value=\"@ID@\"/>\n"
    " <version value=\"@VERSION@\"/>\n"
    " <display-name><name lang=\"en\">Roget's Thesaurus, 1911 edition (English)</name></display-name>\n"
    " <publisher><name xlink:href=\"" THES_DEFAULT_BASE_IRI "\" lang=\"en\">thes, the 1911 thesaurus as a database</name></publisher>\n"
    " <extension-description><src xlink:href=\"description-en.txt\" lang=\"en\"/></extension-description>\n"
    "</description>\n";

// description.xml points to this text by its member name, description-en.txt, so the two must
// agree.
constexpr const char* description_text =
    "The 1911 edition of Roget's Thesaurus as LibreOffice's thesaurus (Tools > Thesaurus, Ctrl+F7) for "
    "English (USA) and English (UK), made by thes --export mythes. While it is installed it replaces the "
    "English (USA) thesaurus; remove it to have that one back. The 1911 thesaurus and its plain-text e-text "
    "are in the public domain, and so is this extension: no rights are claimed.\n";

// Names dictionaries.xcu as configuration data; its full-path must match the member name given in
// make_oxt.
constexpr const char* manifest_xml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"http://openoffice.org/2001/manifest\">\n"
    " <manifest:file-entry manifest:media-type=\"application/vnd.sun.star.configuration-data\"\n"
    "     manifest:full-path=\"dictionaries.xcu\"/>\n"
    "</manifest:manifest>\n";

// Both locations carry @NAME@, so the name filled in must be the one the .dat and .idx members are
// given.
constexpr const char* dictionaries_xcu =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:component-data xmlns:oor=\"http://openoffice.org/2001/registry\"\n"
    "    xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" oor:name=\"Linguistic\" oor:package=\"org.openoffice.Office\">\n"
    " <node oor:name=\"ServiceManager\">\n"
    "  <node oor:name=\"Dictionaries\">\n"
    "   <node oor:name=\"Thes1911_en\" oor:op=\"fuse\">\n"
    "    <prop oor:name=\"Locations\" oor:type=\"oor:string-list\">\n"
    "     <value>%origin%/@NAME@.dat %origin%/@NAME@.idx</value>\n"
    "    </prop>\n"
    "    <prop oor:name=\"Format\" oor:type=\"xs:string\"><value>DICT_THES</value></prop>\n"
    "    <prop oor:name=\"Locales\" oor:type=\"oor:string-list\"><value>en-US en-GB</value></prop>\n"
    "   </node>\n"
    "  </node>\n"
    " </node>\n"
    "</oor:component-data>\n";

// Replaces every `mark` in a copy of `text`. The mark must not be empty, as find would match it
// everywhere.
std::string filled(std::string text, const std::string& mark, const std::string& value) {
    // The search goes on after the inserted value, so a value that itself contains the mark does
    // not loop forever.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

// The date of every member: noon on 1 January 2000 in the local time zone,
// which is how ZIP dates are read back, so the bytes never depend on it.
std::time_t fixed_date() {
    std::tm noon{};
    // tm counts years from 1900, so 100 is 2000; tm_mon stays 0, which is January.
    noon.tm_year = 100;
    noon.tm_mday = 1;
    noon.tm_hour = 12;
    // A negative value lets mktime work out whether summer time applies.
    noon.tm_isdst = -1;
    return std::mktime(&noon);
}

struct Source_free {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};

}  // namespace

std::string make_oxt(const std::string& name, std::string_view dat, std::string_view idx, const std::string& target) {
    auto fail = [&](const char* why) -> void { throw Export_error("cannot write " + target + ": " + why); };
    const std::string description = filled(filled(description_xml, "@ID@", oxt_identifier), "@VERSION@", THES_VERSION);
    const std::string xcu = filled(dictionaries_xcu, "@NAME@", name);
    const std::pair<std::string, std::string_view> members[] = {
        {"META-INF/manifest.xml", manifest_xml},
        {"description.xml", description},
        {"description-en.txt", description_text},
        {"dictionaries.xcu", xcu},
        {name + ".dat", dat},
        {name + ".idx", idx},
    };

    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, Source_free> archive(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!archive) fail(zip_error_strerror(&error));
    zip_t* zip = zip_open_from_source(archive.get(), ZIP_TRUNCATE, &error);
    if (!zip) fail(zip_error_strerror(&error));
    // A successful open hands our reference to `zip`, and closing drops it. This second one keeps
    // the buffer alive to be read below, and `archive` releases it at the end.
    zip_source_keep(archive.get());  // still ours once the archive is closed
    const std::time_t date = fixed_date();
    for (const auto& [member, bytes] : members) {
        // The last 0 leaves the bytes ours: libzip neither copies nor frees them, and reads them
        // at zip_close, so `members` and what it views must live until then.
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        const zip_int64_t at = source ? zip_file_add(zip, member.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (at < 0) {
            // Only a successful zip_file_add takes over the source.
            if (source) zip_source_free(source);
            // The message belongs to `zip`, so it is copied before zip_discard frees it.
            const std::string why = zip_strerror(zip);
            zip_discard(zip);
            fail(why.c_str());
        }
        if (zip_set_file_compression(zip, at, ZIP_CM_DEFLATE, 1) != 0 || zip_file_set_mtime(zip, at, date, 0) != 0) {
            const std::string why = zip_strerror(zip);
            zip_discard(zip);
            fail(why.c_str());
        }
    }
    // A failed close leaves `zip` open, hence the discard.
    if (zip_close(zip) != 0) {
        const std::string why = zip_strerror(zip);
        zip_discard(zip);
        fail(why.c_str());
    }

    // The archive's bytes, read back from the buffer it was written to.
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(archive.get(), &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        zip_source_open(archive.get()) != 0)
        fail(zip_error_strerror(zip_source_error(archive.get())));
    std::string bytes(stat.size, '\0');
    const zip_int64_t read = zip_source_read(archive.get(), bytes.data(), stat.size);
    zip_source_close(archive.get());
    // A read error gives -1, which differs from the size too.
    if (read != static_cast<zip_int64_t>(stat.size)) fail("the archive could not be read back from memory");
    return bytes;
}

}  // namespace thes
