// Times loading and saving the benchmark corpus against a naive baseline
// timed in the same run: read the whole file into a fresh buffer and split it
// with memchr into one std::string per line.
//
//   load_save_bench [corpus folder]   (default $VELMORA_CORPUS_DIR or /tmp/velmora-corpus)
//   load_save_bench --first-load ours|naive <file>   (one load; prints its seconds)

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchCorpus.h"
#include "LineStore.h"
#include "TextFileWriter.h"

namespace {

using namespace BenchCorpus;

std::vector<std::string> NaiveLoad(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    const auto size = static_cast<std::size_t>(::lseek(fd, 0, SEEK_END));
    ::lseek(fd, 0, SEEK_SET);
    std::unique_ptr<char[]> buffer(new char[size]);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer.get() + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    std::vector<std::string> lines;
    const char* p = buffer.get();
    const char* end = p + done;
    while (p < end) {
        const char* lf =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* lineEnd = lf ? lf : end;
        lines.emplace_back(p, lineEnd);
        p = lf ? lf + 1 : end;
    }
    return lines;
}

void Load(const std::string& who, const std::string& path) {
    if (who == "ours") {
        TLineStore().LoadFile(path);
    } else if (who == "naive") {
        NaiveLoad(path);
    } else {
        std::fprintf(stderr, "--first-load takes ours or naive, not \"%s\"\n", who.c_str());
        std::exit(1);
    }
}

// The seconds that one load takes in a fresh process of this program: what a
// user who opens the file waits for, where no memory freed by an earlier load
// is there to be had again.
double FirstLoadSeconds(const std::string& who, const std::string& path) {
    const auto fail = [](const char* what) {
        std::perror(what);
        std::exit(1);
    };
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) fail("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string self = "/proc/self/exe", flag = "--first-load", whom = who, file = path;
    char* args[] = {self.data(), flag.data(), whom.data(), file.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, self.c_str(), &actions, nullptr, args, environ) != 0)
        fail("posix_spawn");
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    char answer[64] = {};
    const ssize_t got = ::read(pipeEnds[0], answer, sizeof answer - 1);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("first load");
    return std::strtod(answer, nullptr);
}

void BenchFirstLoad(const std::string& path) {
    constexpr int FreshRuns = 3 * Runs;
    std::vector<double> ours, naive;
    for (int run = 0; run < FreshRuns; ++run) {
        ours.push_back(FirstLoadSeconds("ours", path));
        naive.push_back(FirstLoadSeconds("naive", path));
    }
    std::printf(
        "  first load in a fresh process, median of %d: %.6f s; baseline %.6f s; time ratio "
        "%.2f x\n",
        FreshRuns, Median(ours), Median(naive), Median(ours) / Median(naive));
}

void ReportMemory(const std::string& path, double fileBytes) {
    const long before = ResidentBytes();
    TLineStore store;
    store.LoadFile(path);
    const long after = ResidentBytes();
    std::printf(
        "  resident memory of the loaded store: %.1f MiB = %.2f x the file size (target <= 1.6)\n",
        (after - before) / 1048576.0, (after - before) / fileBytes);
}

void BenchLoad(const std::string& path, double fileBytes, bool oneLine) {
    // A small file loads in tens of microseconds, where one timing is at the
    // mercy of the scheduler: it gets more timings, so its median holds.
    const int runs = Runs * std::max(1, static_cast<int>(16 * 1048576 / fileBytes));
    std::vector<double> ours, naive;
    for (int run = 0; run < runs; ++run) {
        {
            const auto start = Clock::now();
            std::vector<std::string> lines = NaiveLoad(path);
            naive.push_back(SecondsSince(start));
        }
        {
            TLineStore store;
            const auto start = Clock::now();
            store.LoadFile(path);
            ours.push_back(SecondsSince(start));
        }
    }
    const double mb = fileBytes / 1e6;
    std::printf("  load, median of %d: %.6f s (%.0f MB/s); baseline %.6f s (%.0f MB/s); ", runs,
                Median(ours), mb / Median(ours), Median(naive), mb / Median(naive));
    // A single line leaves nothing to split, so there the baseline is only
    // to be matched.
    if (oneLine)
        std::printf("time ratio %.2f x (target <= 1)\n", Median(ours) / Median(naive));
    else
        std::printf("speed-up %.2f x (target >= 4)\n", Median(naive) / Median(ours));
}

void BenchSave(const std::string& path, double fileBytes, const std::string& outPath) {
    TLineStore store;
    store.LoadFile(path);
    std::vector<double> writes, commits;
    for (int run = 0; run < Runs; ++run) {
        auto start = Clock::now();
        TTextFileWriter writer(outPath, store.SavedSize());
        store.WriteTo(writer);
        writes.push_back(SecondsSince(start));
        start = Clock::now();
        writer.Commit();
        commits.push_back(SecondsSince(start));
    }
    std::filesystem::remove(outPath);
    std::printf(
        "  save: median %.3f s before the flush (%.0f MB/s, target >= 600); flush to disk median "
        "%.3f s\n",
        Median(writes), fileBytes / 1e6 / Median(writes), Median(commits));
}

// The same text with CR LF and with LF line ends, loaded by turns: a load
// spell on the machine then slows both alike and leaves their ratio be.
void BenchCrLfAgainstLf(const std::filesystem::path& folder) {
    const std::string crLfPath = (folder / "corpus-crlf.html").string();
    const std::string lfPath = (folder / "corpus-lf.html").string();
    const auto [crLf, lf] = MedianSecondsByTurns([&] { TLineStore().LoadFile(crLfPath); },
                                                 [&] { TLineStore().LoadFile(lfPath); });
    std::printf("CR LF against LF load: median %.3f s against %.3f s = %.2f x (target <= 1.1)\n",
                crLf, lf, crLf / lf);
}

// A keystroke typed and taken back at the end of the 16 MiB line against the
// same in a 1 KiB line: an edit in place costs the same in both.
void BenchEditAtTheEnd(const std::filesystem::path& folder) {
    constexpr int Keys = 1000;
    TLineStore store;
    store.LoadFile((folder / "oneline-16m.html").string());
    store.Add(std::string(1024, 'x'));
    auto typeAndTakeBack = [&](int line) {
        const int end = static_cast<int>(store.GetLine(line).size());
        for (int i = 0; i < Keys; ++i) {
            store.EditLine(line, end, 0, "k");
            store.EditLine(line, end, 1, "");
        }
    };
    const auto [longLine, shortLine] =
        MedianSecondsByTurns([&] { typeAndTakeBack(0); }, [&] { typeAndTakeBack(1); });
    std::printf(
        "EditLine insertion + deletion at the end: 16 MiB line %.3f us, 1 KiB line %.3f us = "
        "%.2f x\n",
        longLine / Keys * 1e6, shortLine / Keys * 1e6, longLine / shortLine);

    const long before = ResidentBytes();
    const int end = static_cast<int>(store.GetLine(0).size());
    for (int i = 0; i < Keys; ++i) store.EditLine(0, end + i, 0, "k");
    std::printf(
        "resident memory after %d one-byte insertions at the end of the 16 MiB line: %+.2f MiB "
        "(target <= 1)\n",
        Keys, (ResidentBytes() - before) / 1048576.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--first-load") {
        const auto start = Clock::now();
        Load(argv[2], argv[3]);
        std::printf("%.9f\n", SecondsSince(start));
        return 0;
    }
    const std::filesystem::path folder = Folder(argc, argv);
    for (const std::string name : {"corpus-lf.html", "corpus-crlf.html", "oneline-256k.html",
                                   "oneline-1m.html", "oneline-4m.html", "oneline-16m.html"}) {
        const std::string path = (folder / name).string();
        const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
        std::printf("%s (%.1f MiB), medians of %d runs:\n", name.c_str(), fileBytes / 1048576.0,
                    Runs);
        ReportMemory(path, fileBytes);
        BenchLoad(path, fileBytes, name.starts_with("oneline"));
        BenchFirstLoad(path);
        BenchSave(path, fileBytes, (folder / "bench-save.out").string());
    }
    BenchCrLfAgainstLf(folder);
    BenchEditAtTheEnd(folder);
    return 0;
}
