/*
 * Stands in for the people and message boxes the program would otherwise wait on, and watches what
 * its text store tells. The scripted dialog and question install callbacks that take answers from
 * the front of a queue, first given, first used. TProgram catches error messages the same way,
 * while TStoreLog slips itself between a store's events and their listeners. The callbacks point
 * back into these objects, so each must stay in place while its callback can be called.
 */
#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <QFile>

#include "ErrorGuard.h"
#include "OverwriteQuestion.h"

TScriptedDialog::TScriptedDialog(TFileDialog& dialog) {
    dialog.SetAsker([this](QWidget*, const TFileDialog& asked) -> TFileDialog::TAnswer {
        fStartedFrom.push_back(asked.FileName());
        fStartEncodings.push_back(asked.StartEncoding());
        if (fAnswers.empty()) {
            ADD_FAILURE() << "unexpected dialog: " << asked.Title().toStdString();
            return {};
        }
        const TScripted answer = fAnswers.front();
        fAnswers.pop_front();
        // An answer given without an encoding echoes the one the dialog started from, while a
        // chosen empty one is passed on as empty.
        return {answer.Name, answer.Chosen ? answer.Encoding : asked.StartEncoding()};
    });
}

TScriptedQuestion::TScriptedQuestion() {
    SetOverwriteAsker([this](QWidget*, const QString& fileName) {
        fAsked.push_back(fileName);
        if (fAnswers.empty()) {
            ADD_FAILURE() << "unexpected question about " << fileName.toStdString();
            return false;
        }
        const bool yes = fAnswers.front();
        fAnswers.pop_front();
        return yes;
    });
}

TScriptedQuestion::~TScriptedQuestion() { SetOverwriteAsker(nullptr); }

TProgram::TProgram() {
    // Cleared again in the destructor's body, while Errors still exists.
    SetErrorReporter([this](QWidget*, const QString& message) { Errors.push_back(message); });
}

TProgram::~TProgram() { SetErrorReporter(nullptr); }

std::vector<std::string> LinesOf(const TLineStore& store) {
    std::vector<std::string> lines;
    for (int i = 0; i < store.Count(); ++i) lines.emplace_back(store.GetLine(i));
    return lines;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed open returns from this function only, so the calling test runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace {

std::string Describe(const char* name, const TLineStore&) { return name; }
std::string Describe(const char*, const TTextChange& change) {
    // Indexed by the change's kind, so the order must match the enumerators of TTextChange.
    static const char* const Kinds[] = {"added", "inserted", "deleted", "replaced", "cleared"};
    const std::string kind = Kinds[change.Kind];
    if (change.Kind == TTextChange::Cleared) return kind;
    return kind + " " + std::to_string(change.Index());
}

}  // namespace

TStoreLog::TStoreLog(TLineStore& store) {
    Wrap(store.OnChanging, "changing");
    Wrap(store.OnChanged, "changed");
    Wrap(store.OnChange, "change");
}

TStoreLog::~TStoreLog() {
    for (const auto& restore : fRestore) restore();
}

template <class Event>
void TStoreLog::Wrap(Event& event, const char* name) {
    // Copied before the event is replaced; a wrapper that called the event itself would call
    // itself without end.
    const Event passOn = event;
    // Holds the event by reference, so the store must outlive the log.
    fRestore.push_back([&event, passOn] { event = passOn; });
    event = [this, name, passOn](auto&& argument) {
        // The argument's type picks the Describe overload: a store logs the name given, a text
        // change its kind and index. Logging before passing on puts an entry ahead of those its
        // listener causes.
        fEntries.push_back(Describe(name, argument));
        if (passOn) passOn(argument);
    };
}
