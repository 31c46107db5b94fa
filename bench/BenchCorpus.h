#pragma once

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

// What every timing program shares: where the corpus lives, and medians.
namespace BenchCorpus {

constexpr int Runs = 7;

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median of Runs timings of body.
template <class Body>
double MedianSeconds(Body&& body) {
    std::vector<double> seconds;
    for (int run = 0; run < Runs; ++run) {
        const auto start = Clock::now();
        body();
        seconds.push_back(SecondsSince(start));
    }
    return Median(seconds);
}

// The medians of Runs timings each of first and second, run by turns so that
// a spell of load on the machine slows both alike and leaves their ratio be.
template <class First, class Second>
std::pair<double, double> MedianSecondsByTurns(First&& first, Second&& second) {
    std::vector<double> firstSeconds, secondSeconds;
    for (int run = 0; run < Runs; ++run) {
        auto start = Clock::now();
        first();
        firstSeconds.push_back(SecondsSince(start));
        start = Clock::now();
        second();
        secondSeconds.push_back(SecondsSince(start));
    }
    return {Median(firstSeconds), Median(secondSeconds)};
}

// A size the kernel reports of this process, such as "VmHWM:", in bytes.
inline long StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    long kilobytes = 0;
    while (status >> name) {
        if (name == field) {
            status >> kilobytes;
            return kilobytes * 1024;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

inline long ResidentBytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The corpus folder from the command line, $VELMORA_CORPUS_DIR or the
// default; exits with a hint when the corpus has not been built.
inline std::filesystem::path Folder(int argc, char** argv) {
    const char* env = std::getenv("VELMORA_CORPUS_DIR");
    const std::filesystem::path folder = argc > 1 ? argv[1] : env ? env : "/tmp/velmora-corpus";
    if (!std::filesystem::exists(folder / "corpus-lf.html")) {
        std::fprintf(stderr, "No corpus in %s: build it with bench/make-corpus.sh\n",
                     folder.c_str());
        std::exit(1);
    }
    return folder;
}

}  // namespace BenchCorpus
