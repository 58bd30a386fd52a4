// Benchmark of a whole conversion against the I/O floor, on one e-text.
//
// Runs the converter in a scratch folder (one warm-up, then `runs` timed
// runs), measures what it wrote (files, bytes, lines, standard output
// included), runs the floor program with the same input and the same
// output volume (the two taking turns), and prints the median wall times,
// their ratio and the converter's peak resident memory.
//
//   thes2qz_bench <e-text> <thes2qz> <thes2qz_floor> [runs]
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <e-text> <thes2qz> <thes2qz_floor> [runs]\n", argv[0]);
        return 2;
    }
    const fs::path etext = fs::absolute(argv[1]);
    const std::string converter = fs::absolute(argv[2]).string();
    const std::string floor_program = fs::absolute(argv[3]).string();
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;

    std::string pattern = (fs::temp_directory_path() / "thes2qz-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const fs::path scratch = pattern;
    const fs::path conversion = scratch / "conversion";
    const fs::path floor_folder = scratch / "floor";
    fs::create_directories(conversion);
    fs::create_directories(floor_folder);
    fs::copy_file(etext, conversion / "thes1911.asc");

    const fs::path console = conversion / "console.txt";
    run({converter}, conversion, console);  // warm-up
    const Volume volume = measure_outputs(conversion);

    const std::vector<std::string> floor_argv = {floor_program, (conversion / "thes1911.asc").string(),
                                                 floor_folder.string(), std::to_string(volume.files),
                                                 std::to_string(volume.bytes), std::to_string(volume.lines)};
    const fs::path floor_console = scratch / "floor-console.txt";
    run(floor_argv, floor_folder, floor_console);  // warm-up

    // The two programs take turns, so that a change in the machine's load
    // during the benchmark weighs on both alike.
    std::vector<double> converter_times;
    std::vector<double> floor_times;
    long peak_kib = 0;
    for (int i = 0; i < runs; ++i) {
        Timing t = run({converter}, conversion, console);
        converter_times.push_back(t.seconds);
        peak_kib = std::max(peak_kib, t.peak_kib);
        floor_times.push_back(run(floor_argv, floor_folder, floor_console).seconds);
    }

    const double converter_median = median(converter_times);
    const double floor_median = median(floor_times);
    const double ratio = converter_median / floor_median;
    const double peak_mib = peak_kib / 1024.0;
    std::printf("e-text:        %s (%lld bytes)\n", etext.c_str(), static_cast<long long>(fs::file_size(etext)));
    std::printf("outputs:       %ld files, %lld bytes, %lld lines (standard output included)\n", volume.files,
                volume.bytes, volume.lines);
    std::printf("runs:          %d after one warm-up\n", runs);
    std::printf("thes2qz:       median %.1f ms\n", converter_median * 1000);
    std::printf("I/O floor:     median %.1f ms\n", floor_median * 1000);
    std::printf("ratio:         %.2fx  (target 2.0x: %s)\n", ratio, ratio <= 2.0 ? "met" : "MISSED");
    std::printf("peak memory:   %.1f MiB  (target 32 MiB: %s)\n", peak_mib, peak_mib < 32 ? "met" : "MISSED");
    fs::remove_all(scratch);
    return 0;
}
