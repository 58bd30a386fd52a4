// libFuzzer target: the whole conversion on arbitrary bytes.
//
// Each input is written as "thes1911.asc" into a private scratch folder and
// converted there exactly as the program does it (convert_etext, with a
// fresh Program_state), so every output file is written on every run. The folder
// is made once at start-up and the process moves into it for good: the
// converter works on fixed names in the current directory. File and folder
// arguments (the corpus folders, inputs to rerun, -artifact_prefix and
// friends) are made absolute before that, so relative paths keep working.
// The converter's console output goes to /dev/null to keep the fuzzer's
// report readable; its standard error (open failures) stays visible.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "R_load.h"

namespace {

std::string scratch_dir;

void remove_scratch_dir() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_dir, ignored);
}

// Options whose value names a file or folder.
constexpr std::string_view path_options[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                             "-merge_control_file=", "-features_dir=",
                                             "-mutation_graph_file="};

std::string absolute_from(const std::string& cwd, std::string_view path) {
    if (path.empty() || path.front() == '/') return std::string(path);
    return cwd + "/" + std::string(path);
}

std::string with_absolute_path(const std::string& cwd, std::string_view arg) {
    if (arg.empty() || arg.front() != '-') return absolute_from(cwd, arg);
    for (std::string_view option : path_options)
        if (arg.substr(0, option.size()) == option)
            return std::string(option) + absolute_from(cwd, arg.substr(option.size()));
    return std::string(arg);
}

// The rewritten argument vector; libFuzzer reads it after LLVMFuzzerInitialize.
std::vector<std::string> arg_texts;
std::vector<char*> arg_pointers;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const std::string cwd = std::filesystem::current_path().string();
    for (int i = 0; i < *argc; ++i)
        arg_texts.push_back(i == 0 ? std::string((*argv)[0]) : with_absolute_path(cwd, (*argv)[i]));
    for (std::string& text : arg_texts) arg_pointers.push_back(text.data());
    arg_pointers.push_back(nullptr);
    *argv = arg_pointers.data();

    std::string pattern = (std::filesystem::temp_directory_path() / "thes2qz-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
        std::perror("thes2qz fuzz: cannot set up a scratch folder");
        std::exit(1);
    }
    scratch_dir = pattern;
    std::atexit(remove_scratch_dir);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::perror("thes2qz fuzz: /dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FILE* etext = std::fopen("thes1911.asc", "wb");
    if (etext == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, etext) != size) std::abort();
    if (std::fclose(etext) != 0) std::abort();

    convert_etext();
    return 0;
}
