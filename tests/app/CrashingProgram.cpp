#include "CrashingProgram.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>
#include <cstring>
#include <set>
#include <string>

#include "ChildProcess.h"
#include "DocumentState.h"
#include "EditArea.h"
#include "ErrorGuard.h"
#include "KeyPress.h"
#include "KilledChild.h"
#include "MainForm.h"
#include "RandomKeys.h"
#include "RecoveryRecord.h"
#include "Startup.h"
#include "StateMessage.h"
#include "UnsavedWork.h"

namespace {

constexpr const char* SeedFlag = "--seed=";
constexpr const char* FlushDelayFlag = "--flush-delay=";
constexpr int StandardOutput = 1;
// Pasting a copy of everything doubles the document: past this many bytes
// the session selects it all and types over it, so that a state stays a
// short message.
constexpr int LargestDocument = 4000;
// A child whose parent is gone ends on its own.
constexpr int LongestRunMs = 120000;

// Files for Open: UTF-8 with LF, with CR LF and without a last line end,
// Windows-1251, and empty.
const std::pair<const char*, const char*> Pages[] = {
    {"page.html",
     "<html>\n<body>\n<p>\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82</p>\n"
     "</body>\n</html>\n"},
    {"crlf.html", "<p>a</p>\r\n<p>b</p>\r\n"},
    {"open-end.html", "<b>x</b>"},
    {"cp1251.html",
     "<p>\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xDD\xF2\xEE \xF2\xE5\xEA\xF1\xF2 "
     "\xE2 \xEA\xEE\xE4\xE8\xF0\xEE\xE2\xEA\xE5 Windows-1251.</p>\n"},
    {"empty.html", ""},
};

int FlagValue(const QStringList& arguments, const char* flag) {
    for (const QString& argument : arguments)
        if (argument.startsWith(QLatin1String(flag)))
            return argument.mid(static_cast<int>(std::strlen(flag))).toInt();
    return 0;
}

QString PagesFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/velmora-crash-pages");
}

void WritePages() {
    QDir().mkpath(PagesFolder());
    for (const auto& [name, text] : Pages) {
        QFile file(PagesFolder() + QLatin1Char('/') + QLatin1String(name));
        if (file.open(QIODevice::WriteOnly)) file.write(text);
    }
}

std::set<QString> RecordNames() {
    const QStringList names = RecordFiles();
    return {names.begin(), names.end()};
}

constexpr const char* UndoKeys[] = {"Ctrl+Z", "Alt+Backspace", "Ctrl+Shift+Z",
                                    "Alt+Shift+Backspace"};

// One session of the program: steps after pauses of a few milliseconds, and
// now and then a quiet spell.
class TSession {
  public:
    TSession(unsigned seed, int flushDelayMs)
        : fRandom(seed), fRestMs(flushDelayMs + QuietMarginMs) {
        SetErrorReporter([](QWidget*, const QString& message) {
            Tell(StandardOutput, "error " + message.simplified().toStdString());
        });
        Form1->show();
        Form1->OpenDialog1->SetAsker([this](QWidget*, const TFileDialog&) -> TFileDialog::TAnswer {
            return {fNextPage, std::nullopt};
        });
        Started();
        TellState();
        Next();
    }

  private:
    TEditArea& Area() { return *Form1->EditArea1; }

    TDocumentState State() { return StateOf(Area().Lines(), Area().Buffer().Caret()); }

    int DocumentSize() {
        const TLineStore& lines = Area().Lines();
        int bytes = 0;
        for (int i = 0; i < lines.Count(); ++i) bytes += static_cast<int>(lines.GetLine(i).size());
        return bytes;
    }

    // The records of documents before this one are already in the folder,
    // so the one this document begins is the name that is new.
    void Started() { fRecordsBefore = RecordNames(); }

    std::string RecordOfDocument() {
        for (const QString& name : RecordNames())
            if (!fRecordsBefore.count(name)) return name.toStdString();
        return {};
    }

    void TellState() {
        const TDocumentState state = State();
        if (fStatesTold > 0 && state == fLastTold) return;
        Tell(StandardOutput, StateMessage(state));
        fLastTold = state;
        ++fStatesTold;
    }

    // The next step, after a short pause or a quiet spell.
    void Next() {
        if (fRandom.Below(32) == 0) {
            QTimer::singleShot(fRestMs, [this] { RestAndGoOn(); });
            return;
        }
        QTimer::singleShot(fRandom.Between(0, 3), [this] { StepAndGoOn(); });
    }

    void StepAndGoOn() {
        Step();
        TellState();
        Next();
    }

    // Told only once the record has had its delay and a margin to be
    // written: a kill from now on must find the last state in it.
    void RestAndGoOn() {
        Tell(StandardOutput, QuietMessage({fStatesTold - 1, RecordOfDocument()}));
        QTimer::singleShot(fRestMs, [this] { StepAndGoOn(); });
    }

    void Step() {
        if (DocumentSize() > LargestDocument) return SelectAllAndType("x");
        const int roll = fRandom.Below(100);
        if (roll < 28) return PressKey(Area(), "[" + RandomTyping(fRandom) + "]");
        if (roll < 36) return PressKey(Area(), fRandom.Percent(80) ? "Return" : "Ctrl+M");
        if (roll < 48) return PressKey(Area(), fRandom.Pick(DeletionKeys));
        if (roll < 54) return PressKey(Area(), fRandom.Percent(70) ? "Ctrl+V" : "Shift+Ins");
        if (roll < 58) return PressKey(Area(), fRandom.Percent(70) ? "Ctrl+C" : "Ctrl+Ins");
        if (roll < 66) return PressKey(Area(), fRandom.Pick(UndoKeys));
        if (roll < 76) return PressKey(Area(), fRandom.Pick(MovementKeys));
        if (roll < 86) return PressKey(Area(), fRandom.Pick(SelectionKeys));
        if (roll < 90) return PressKey(Area(), fRandom.Pick(OtherKeys));
        if (roll < 95) return SelectAllAndType(RandomTyping(fRandom));
        if (roll < 97) return ReplaceDocument([] { Form1->MenuItem3->trigger(); });
        return ReplaceDocument([this] {
            fNextPage = PagesFolder() + QLatin1Char('/') + QLatin1String(fRandom.Pick(Pages).first);
            Form1->MenuItem4->trigger();
        });
    }

    void SelectAllAndType(const std::string& text) {
        PressKey(Area(), "Ctrl+A");
        PressKey(Area(), "[" + text + "]");
    }

    template <class Command>
    void ReplaceDocument(Command&& command) {
        command();
        Started();
    }

    TRandom fRandom;
    const int fRestMs;
    QString fNextPage;
    std::set<QString> fRecordsBefore;
    TDocumentState fLastTold;
    int fStatesTold = 0;
};

}  // namespace

QStringList RecordFiles() {
    return QDir(TUnsavedWork::FolderPath())
        .entryList({QStringLiteral("*") + QLatin1String(TRecoveryRecord::Suffix)}, QDir::Files,
                   QDir::Name);
}

QStringList CrashingProgramArguments(unsigned seed, int flushDelayMs) {
    return {QString::fromLatin1(ChildFlag) + QStringLiteral("crashing-program"),
            QLatin1String(SeedFlag) + QString::number(seed),
            QLatin1String(FlushDelayFlag) + QString::number(flushDelayMs)};
}

int RunCrashingProgram(const QStringList& arguments) {
    const int flushDelayMs = FlagValue(arguments, FlushDelayFlag);
    TUnsavedWork::SetFlushDelay(flushDelayMs);
    WritePages();
    TApplicationForms forms;
    TSession session(static_cast<unsigned>(FlagValue(arguments, SeedFlag)), flushDelayMs);
    QTimer::singleShot(LongestRunMs, qApp, &QCoreApplication::quit);
    return QApplication::exec();
}
