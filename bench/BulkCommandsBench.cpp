// Times the whole-file commands on the 64 MiB corpus loaded in an editing
// area with the HTML highlighter, through real key presses: select all and
// copy, select all and type one character, its undo and its redo, and
// pasting the copied corpus into an emptied document. Each command runs in a
// fresh process, so its peak resident memory is its own; the area's load of
// the corpus, timed in the same process, is the baseline of the ratios.
//
//   bulk_commands_bench [corpus folder]

#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <cstdio>
#include <fstream>
#include <string>

#include "BenchApplication.h"
#include "BenchCorpus.h"
#include "EditArea.h"
#include "HTMLHighlighter.h"

namespace {

using namespace BenchCorpus;

constexpr int CommandRuns = 5;

// What one process measured: the command, the load it is compared with, and
// memory as /proc tells it.
struct TMeasure {
    double Seconds = 0;
    double LoadSeconds = 0;
    long PeakBytes = 0;
    long BytesBefore = 0;
};

// From here on VmHWM is the peak reached after this call.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void Press(TEditArea& area, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&area, &press);
    // The repaint the command asked for is part of what the user waits for.
    QApplication::processEvents();
}

void SelectAll(TEditArea& area) { Press(area, Qt::Key_A, Qt::ControlModifier); }
void Copy(TEditArea& area) { Press(area, Qt::Key_C, Qt::ControlModifier); }
void Paste(TEditArea& area) { Press(area, Qt::Key_V, Qt::ControlModifier); }
void TypeX(TEditArea& area) { Press(area, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")); }
void Undo(TEditArea& area) { Press(area, Qt::Key_Z, Qt::ControlModifier); }
void Redo(TEditArea& area) { Press(area, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }

// A command: what brings the area to its starting point, and the keys timed.
struct TCommand {
    const char* Name;
    const char* Label;
    double TargetSeconds;
    void (*Setup)(TEditArea&);
    void (*Timed)(TEditArea&);
};

const TCommand Commands[] = {
    {"copy", "Ctrl+A, Ctrl+C", 0.5, [](TEditArea&) {},
     [](TEditArea& a) {
         SelectAll(a);
         Copy(a);
     }},
    {"type", "Ctrl+A, typing x", 0.3, [](TEditArea&) {},
     [](TEditArea& a) {
         SelectAll(a);
         TypeX(a);
     }},
    {"undo", "undo of the typing", 0.5,
     [](TEditArea& a) {
         SelectAll(a);
         TypeX(a);
     },
     Undo},
    {"redo", "redo of the typing", 0.5,
     [](TEditArea& a) {
         SelectAll(a);
         TypeX(a);
         Undo(a);
     },
     Redo},
    {"paste", "Ctrl+V of the corpus into an empty document", 1.0,
     [](TEditArea& a) {
         SelectAll(a);
         Copy(a);
         a.Model().ClearDocument();
         QApplication::processEvents();
     },
     Paste},
};

const TCommand& CommandNamed(const std::string& name) {
    for (const TCommand& command : Commands)
        if (name == command.Name) return command;
    std::fprintf(stderr, "no command %s\n", name.c_str());
    std::exit(2);
}

// The child's side: one command on a freshly loaded area.
void MeasureOne(const TCommand& command, const std::filesystem::path& folder) {
    THTMLHighlighter highlighter(nullptr);
    TEditArea area;
    area.SetHighlighter(&highlighter);
    area.resize(1280, 800);
    area.show();
    const auto loadStart = Clock::now();
    area.Lines().LoadFile((folder / "corpus-lf.html").string());
    QApplication::processEvents();
    const double loadSeconds = SecondsSince(loadStart);
    command.Setup(area);
    const long before = StatusBytes("VmRSS:");
    ResetPeak();
    const auto start = Clock::now();
    command.Timed(area);
    const double seconds = SecondsSince(start);
    std::printf("%.6f %.6f %ld %ld\n", seconds, loadSeconds, StatusBytes("VmHWM:"), before);
}

TMeasure RunChild(const char* self, const std::string& name, const std::filesystem::path& folder) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(self),
                {QStringLiteral("--one"), QString::fromStdString(name),
                 QString::fromStdString(folder.string())});
    child.waitForFinished(-1);
    TMeasure m;
    const QByteArray out = child.readAllStandardOutput();
    if (std::sscanf(out.constData(), "%lf %lf %ld %ld", &m.Seconds, &m.LoadSeconds, &m.PeakBytes,
                    &m.BytesBefore) != 4) {
        std::fprintf(stderr, "%s: the measuring process failed\n", name.c_str());
        std::exit(1);
    }
    return m;
}

void MeasureAll(const char* self, const std::filesystem::path& folder) {
    const double fileBytes =
        static_cast<double>(std::filesystem::file_size(folder / "corpus-lf.html"));
    std::printf(
        "medians of %d fresh processes per command; the baseline is the area's load of "
        "the corpus in the same process\n",
        CommandRuns);
    for (const TCommand& command : Commands) {
        std::vector<double> seconds, ratios, peaks, growths;
        for (int run = 0; run < CommandRuns; ++run) {
            const TMeasure m = RunChild(self, command.Name, folder);
            seconds.push_back(m.Seconds);
            ratios.push_back(m.Seconds / m.LoadSeconds);
            peaks.push_back(m.PeakBytes / fileBytes);
            growths.push_back((m.PeakBytes - m.BytesBefore) / fileBytes);
        }
        std::printf(
            "%-45s %.3f s (target <= %.1f s), %.2f x the load; peak resident %.3f x the file "
            "(target <= 3), %.2f x above the resident size before\n",
            command.Label, Median(seconds), command.TargetSeconds, Median(ratios), Median(peaks),
            Median(growths));
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const TBenchApplication application(argv);
    if (argc > 2 && std::string(argv[1]) == "--one") {
        char* folderArgs[] = {argv[0], argc > 3 ? argv[3] : nullptr};
        MeasureOne(CommandNamed(argv[2]), Folder(argc > 3 ? 2 : 1, folderArgs));
        return 0;
    }
    MeasureAll(argv[0], Folder(argc, argv));
    return 0;
}
