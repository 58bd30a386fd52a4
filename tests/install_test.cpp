// What `cmake --install` puts under a prefix: the programs and their
// manual pages, which man renders without a warning.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support.h"

namespace {

const std::string manual_page = BUILD_DIR "/thes2qz.1";

TEST(Install, PutsTheConverterAndItsManualPageUnderThePrefix) {
    test::Scratch_dir prefix;
    const std::string install = "'" CMAKE_COMMAND "' --install '" BUILD_DIR "' --prefix '" + prefix.path() + "'";
    const std::string said = test::command_output(install + " && echo installed");
    ASSERT_TRUE(said.ends_with("installed\n")) << install << "\n" << said;
    EXPECT_EQ(test::command_output("'" + prefix.file("bin/thes2qz") + "' --version"), "thes2qz " THES2QZ_VERSION "\n");
    EXPECT_EQ(test::read_file(prefix.file("share/man/man1/thes2qz.1")), test::read_file(manual_page));
    if (!QZ2SQLITE_BUILT) return;
    EXPECT_EQ(test::command_output("'" + prefix.file("bin/qz2sqlite") + "' --version"), "qz2sqlite " THES2QZ_VERSION "\n");
    if (!THES_BUILT) return;
    EXPECT_EQ(test::command_output("'" + prefix.file("bin/thes") + "' --version"), "thes " THES2QZ_VERSION "\n");
    // The server that thes --serve runs and the exports' program, where it looks for them.
    for (const char* program : {"libexec/thes/thes-serve", "libexec/thes/thes-export"})
        EXPECT_TRUE(std::filesystem::exists(prefix.file(program))) << program;
    for (const char* page : {"qz2sqlite.1", "thes.1"})
        EXPECT_EQ(test::read_file(prefix.file(std::string("share/man/man1/") + page)),
                  test::read_file(BUILD_DIR "/" + std::string(page)))
            << page;
    // The database that `make run` built, beside thes, or a word that there is none.
    const std::string database = prefix.file("share/thes/thesaurus.sqlite");
    if (std::filesystem::exists(THES_DATABASE)) {
        EXPECT_EQ(std::filesystem::file_size(database), std::filesystem::file_size(THES_DATABASE));
        EXPECT_NE(said.find("Installed the database " THES_DATABASE " as " + database), std::string::npos) << said;
        // Its exports where LibreOffice and dictd look, LibreOffice's extension
        // beside it, and the line dictd's configuration needs.
        for (const char* file : {"share/mythes/th_en_US_1911.idx", "share/mythes/th_en_US_1911.dat",
                                 "share/thes/thes1911.oxt", "share/dictd/thes1911.index",
                                 "share/dictd/thes1911.dict.dz"})
            EXPECT_TRUE(std::filesystem::is_regular_file(prefix.file(file))) << file;
        EXPECT_FALSE(std::filesystem::exists(prefix.file("share/mythes/thes1911.oxt")));
        EXPECT_NE(said.find("Tools > Extension Manager > Add " + prefix.file("share/thes/thes1911.oxt")),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("  database thes1911 { data \"" + prefix.file("share/dictd/thes1911.dict.dz") +
                            "\" index \"" + prefix.file("share/dictd/thes1911.index") + "\" }"),
                  std::string::npos)
            << said;
    } else {
        EXPECT_FALSE(std::filesystem::exists(database));
        EXPECT_FALSE(std::filesystem::exists(prefix.file("share/mythes")));
        EXPECT_FALSE(std::filesystem::exists(prefix.file("share/dictd")));
        EXPECT_NE(said.find("No database installed: there is none at " THES_DATABASE " (make run builds one)"),
                  std::string::npos)
            << said;
    }
}

// Every manual page of the project (man/NAME.1.in, filled in by the build
// in its top folder) renders without a warning; those of qz2sqlite and
// thes are made where they are built.
TEST(Install, EveryManualPageRendersWithoutWarnings) {
    if (std::system("command -v man > /dev/null 2>&1") != 0) GTEST_SKIP() << "no man on this machine";
    int pages = 0;
    for (const auto& source : std::filesystem::directory_iterator(SOURCE_DIR "/man")) {
        const std::string name = source.path().filename().string();
        if (!name.ends_with(".1.in")) continue;
        const std::string page = BUILD_DIR "/" + name.substr(0, name.size() - 3);
        if (!std::filesystem::exists(page)) {
            EXPECT_TRUE(name == "thes2qz.1.in" ? false : name == "thes.1.in" ? !THES_BUILT : !QZ2SQLITE_BUILT)
                << page << " was not made";
            continue;
        }
        ++pages;
        EXPECT_EQ(test::command_output("MANWIDTH=80 man --warnings -l '" + page + "' 2>&1 > /dev/null"), "") << page;
        // As man renders it where no UTF-8 locale is set.
        EXPECT_EQ(test::command_output("LC_ALL=C groff -Tascii -man -ww '" + page + "' 2>&1 > /dev/null"), "") << page;
        const std::string text = test::command_output("MANWIDTH=80 man -l '" + page + "' 2> /dev/null");
        for (const char* part : {"NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "SEE ALSO", THES2QZ_VERSION})
            EXPECT_NE(text.find(part), std::string::npos) << page << ": " << part;
    }
    EXPECT_EQ(pages, 1 + (QZ2SQLITE_BUILT ? 1 : 0) + (THES_BUILT ? 1 : 0));
}

TEST(Install, ManualPageRendersWithoutWarnings) {
    if (std::system("command -v man > /dev/null 2>&1") != 0) GTEST_SKIP() << "no man on this machine";
    EXPECT_EQ(test::command_output("MANWIDTH=80 man --warnings -l '" + manual_page + "' 2>&1 > /dev/null"), "");
    const std::string text = test::command_output("MANWIDTH=80 man -l '" + manual_page + "' 2> /dev/null");
    for (const char* part : {"SYNOPSIS", "FILES", "DIAGNOSTICS", "EXIT STATUS", "EXAMPLES", "SEE ALSO",
                             "thes2qz " THES2QZ_VERSION, "thes1911.asc", "class1.QZ", "remarks.qz", "words.qz",
                             "out_stre.txt", "out_dict.txt", "out_comp.txt", "Error res=", "README.md"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    for (const char* code : {"4", "10 to 15", "444", "555", "777", "888", "999", "501", "502", "503"})
        EXPECT_NE(text.find("\n       " + std::string(code)), std::string::npos) << code;
}

}  // namespace
