// Benchmarks of a whole conversion, on one e-text.
//
// Against the I/O floor: runs the converter in a scratch folder (one
// warm-up, then `runs` timed runs), measures what it wrote (files, bytes,
// lines, standard output included), runs the floor program with the same
// input and the same output volume (the two taking turns), and prints the
// median wall times, their ratio and the converter's peak resident memory.
//
// Against another converter: runs two converter binaries in folders of
// their own, taking turns, checks that they wrote the same bytes, and
// prints each one's median wall time and peak memory and the ratio.
//
// On repeated names: converts e-texts of one head whose line repeats one
// word 2,500 to 40,000 times (each repeat a segment that needs a name of
// its own), taking turns, and prints the median time of each and how the
// time grows (target: 40,000 repeats within 5x the time of 10,000).
//
//   thes2qz_bench <e-text> <thes2qz> <thes2qz_floor> [runs]
//   thes2qz_bench --against <e-text> <thes2qz A> <thes2qz B> [runs]
//   thes2qz_bench --repeats <thes2qz> [runs]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Timing {
    double seconds;
    long peak_kib;
};

// Runs `argv` in `folder` with standard output to `stdout_path`.
Timing run(const std::vector<std::string>& argv, const fs::path& folder, const fs::path& stdout_path) {
    const auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        int out = open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || dup2(out, 1) < 0) _exit(127);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", argv[0].c_str(), status);
        std::exit(1);
    }
    return {seconds, usage.ru_maxrss};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Volume {
    long files = 0;
    long long bytes = 0;
    long long lines = 0;
};

// What the converter wrote into `folder` (every file but its input).
Volume measure_outputs(const fs::path& folder) {
    Volume v;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() == "thes1911.asc") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ++v.files;
        v.bytes += static_cast<long long>(bytes.size());
        v.lines += std::count(bytes.begin(), bytes.end(), '\n');
    }
    return v;
}

// A scratch folder under the system's temporary folder, removed at the end.
struct Scratch {
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "thes2qz-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("thes2qz_bench: cannot make a scratch folder");
            std::exit(1);
        }
        path = pattern;
    }
    ~Scratch() { fs::remove_all(path); }
    // A folder of its own, holding a copy of the e-text as "thes1911.asc".
    fs::path folder_with(const std::string& name, const fs::path& etext) const {
        const fs::path folder = path / name;
        fs::create_directories(folder);
        fs::copy_file(etext, folder / "thes1911.asc");
        return folder;
    }
    fs::path path;
};

// The bytes of every file in `folder` but the input, by name.
std::vector<std::pair<std::string, std::string>> outputs_of(const fs::path& folder) {
    std::vector<std::pair<std::string, std::string>> outputs;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() == "thes1911.asc") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        outputs.emplace_back(entry.path().filename().string(),
                             std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    std::sort(outputs.begin(), outputs.end());
    return outputs;
}

struct Turns {
    std::vector<double> seconds;
    long peak_kib = 0;
    void add(const Timing& t) {
        seconds.push_back(t.seconds);
        peak_kib = std::max(peak_kib, t.peak_kib);
    }
};

int against_floor(const fs::path& etext, const std::string& converter, const std::string& floor_program, int runs) {
    const Scratch scratch;
    const fs::path conversion = scratch.folder_with("conversion", etext);
    const fs::path floor_folder = scratch.path / "floor";
    fs::create_directories(floor_folder);

    const fs::path console = conversion / "console.txt";
    run({converter}, conversion, console);  // warm-up
    const Volume volume = measure_outputs(conversion);

    const std::vector<std::string> floor_argv = {floor_program, (conversion / "thes1911.asc").string(),
                                                 floor_folder.string(), std::to_string(volume.files),
                                                 std::to_string(volume.bytes), std::to_string(volume.lines)};
    const fs::path floor_console = scratch.path / "floor-console.txt";
    run(floor_argv, floor_folder, floor_console);  // warm-up

    // The two programs take turns, so that a change in the machine's load
    // during the benchmark weighs on both alike.
    Turns converter_turns;
    Turns floor_turns;
    for (int i = 0; i < runs; ++i) {
        converter_turns.add(run({converter}, conversion, console));
        floor_turns.add(run(floor_argv, floor_folder, floor_console));
    }

    const double converter_median = median(converter_turns.seconds);
    const double floor_median = median(floor_turns.seconds);
    const double ratio = converter_median / floor_median;
    const double peak_mib = converter_turns.peak_kib / 1024.0;
    std::printf("e-text:        %s (%lld bytes)\n", etext.c_str(), static_cast<long long>(fs::file_size(etext)));
    std::printf("outputs:       %ld files, %lld bytes, %lld lines (standard output included)\n", volume.files,
                volume.bytes, volume.lines);
    std::printf("runs:          %d after one warm-up\n", runs);
    std::printf("thes2qz:       median %.1f ms\n", converter_median * 1000);
    std::printf("I/O floor:     median %.1f ms\n", floor_median * 1000);
    std::printf("ratio:         %.2fx  (target 2.0x: %s)\n", ratio, ratio <= 2.0 ? "met" : "MISSED");
    std::printf("peak memory:   %.1f MiB  (target 16 MiB: %s)\n", peak_mib, peak_mib < 16 ? "met" : "MISSED");
    return 0;
}

int against_converter(const fs::path& etext, const std::string& a, const std::string& b, int runs) {
    const Scratch scratch;
    const fs::path folder_a = scratch.folder_with("a", etext);
    const fs::path folder_b = scratch.folder_with("b", etext);
    run({a}, folder_a, folder_a / "console.txt");  // warm-up
    run({b}, folder_b, folder_b / "console.txt");
    if (outputs_of(folder_a) != outputs_of(folder_b)) {
        std::fprintf(stderr, "the two converters wrote different outputs (kept in %s)\n", scratch.path.c_str());
        std::exit(1);
    }
    Turns turns_a;
    Turns turns_b;
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i) {
        turns_a.add(run({a}, folder_a, folder_a / "console.txt"));
        turns_b.add(run({b}, folder_b, folder_b / "console.txt"));
        ratios.push_back(turns_a.seconds.back() / turns_b.seconds.back());
    }
    std::printf("runs:          %d of each after one warm-up, taking turns; same outputs\n", runs);
    std::printf("A:             median %.1f ms, peak memory %.1f MiB  (%s)\n", median(turns_a.seconds) * 1000,
                turns_a.peak_kib / 1024.0, a.c_str());
    std::printf("B:             median %.1f ms, peak memory %.1f MiB  (%s)\n", median(turns_b.seconds) * 1000,
                turns_b.peak_kib / 1024.0, b.c_str());
    std::printf("A/B:           median of the run-by-run ratios %.3f\n", median(ratios));
    return 0;
}

int on_repeated_names(const std::string& converter, int runs) {
    const Scratch scratch;
    const int repeats[] = {2500, 5000, 10000, 20000, 40000};
    std::vector<fs::path> folders;
    for (const int n : repeats) {
        const fs::path folder = scratch.path / std::to_string(n);
        fs::create_directories(folder);
        std::string line = "#1. Existence.-- N. ";
        for (int i = 0; i < n; ++i) line += "a; ";
        std::ofstream(folder / "thes1911.asc", std::ios::binary) << line << '\n';
        folders.push_back(folder);
        run({converter}, folder, folder / "console.txt");  // warm-up
    }
    std::vector<Turns> turns(folders.size());
    for (int i = 0; i < runs; ++i)
        for (std::size_t k = 0; k < folders.size(); ++k)
            turns[k].add(run({converter}, folders[k], folders[k] / "console.txt"));
    std::printf("runs:          %d of each after one warm-up, taking turns\n", runs);
    std::vector<double> medians;
    for (std::size_t k = 0; k < folders.size(); ++k) {
        medians.push_back(median(turns[k].seconds));
        std::printf("%6d repeats: median %8.1f ms, peak memory %.1f MiB\n", repeats[k], medians.back() * 1000,
                    turns[k].peak_kib / 1024.0);
    }
    const double growth = medians[4] / medians[2];
    std::printf("40,000 against 10,000 repeats: %.2fx  (target 5x: %s)\n", growth, growth <= 5.0 ? "met" : "MISSED");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--repeats")
        return on_repeated_names(fs::absolute(argv[2]).string(), argc > 3 ? std::max(1, std::atoi(argv[3])) : 5);
    const bool against = argc > 1 && std::string(argv[1]) == "--against";
    const int first = against ? 2 : 1;
    if (argc < first + 3) {
        std::fprintf(stderr,
                     "usage: %s <e-text> <thes2qz> <thes2qz_floor> [runs]\n"
                     "       %s --against <e-text> <thes2qz A> <thes2qz B> [runs]\n"
                     "       %s --repeats <thes2qz> [runs]\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    const fs::path etext = fs::absolute(argv[first]);
    const std::string one = fs::absolute(argv[first + 1]).string();
    const std::string other = fs::absolute(argv[first + 2]).string();
    const int runs = argc > first + 3 ? std::max(1, std::atoi(argv[first + 3])) : 5;
    return against ? against_converter(etext, one, other, runs) : against_floor(etext, one, other, runs);
}

