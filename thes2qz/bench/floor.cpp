// The I/O floor of a conversion: reads the e-text line by line with fgets,
// as the converter does, and writes a given number of bytes, in lines of a
// given average length, to a given number of files through the C library.
// No parsing at all: what is left of the converter's time above this is
// its own work.
//
//   thes2qz_floor <input> <output folder> <files> <bytes> <lines>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s <input> <output folder> <files> <bytes> <lines>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[2];
    const long files = std::atol(argv[3]);
    const long long bytes = std::atoll(argv[4]);
    const long long lines = std::atoll(argv[5]);
    if (files <= 0 || lines <= 0) return 2;

    FILE* in = std::fopen(argv[1], "r");
    if (in == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    static char buffer[8192];
    unsigned long long read_bytes = 0;
    while (std::fgets(buffer, sizeof buffer, in) != nullptr) read_bytes += std::strlen(buffer);
    std::fclose(in);

    // One line of the average length, line feed included.
    const long long average = bytes / lines > 0 ? bytes / lines : 1;
    std::string line(static_cast<std::size_t>(average - 1), 'x');
    line += '\n';
    const long long per_file = bytes / files;
    for (long f = 0; f < files; ++f) {
        const std::string name = folder + "/out" + std::to_string(f) + ".txt";
        FILE* out = std::fopen(name.c_str(), "w");
        if (out == nullptr) {
            std::perror(name.c_str());
            return 1;
        }
        long long left = f + 1 == files ? bytes - per_file * (files - 1) : per_file;
        for (; left >= average; left -= average) std::fputs(line.c_str(), out);
        if (left > 0) std::fwrite(line.data(), 1, static_cast<std::size_t>(left), out);
        std::fclose(out);
    }
    return read_bytes > 0 ? 0 : 1;
}
