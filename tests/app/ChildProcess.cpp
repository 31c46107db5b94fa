/*
 * Runs single scenarios of the program in a second copy of the test binary, so that a scenario may
 * end its process without ending the tests. The parent starts the copy and gathers its exit code
 * and standard output; the copy finds the scenario's name among its arguments, looks it up in a
 * table and runs it. The lines a scenario prints tell the parent how far it got.
 */
#include "ChildProcess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

#include "CrashingProgram.h"
#include "EditArea.h"
#include "ErrorBox.h"
#include "ErrorGuard.h"
#include "MainForm.h"
#include "ModalAnswer.h"
#include "Startup.h"

namespace {

void Say(const QString& text) {
    std::printf("%s\n", text.toUtf8().constData());
    // Cancel ends the process at once, and text still buffered for the parent's pipe could be lost
    // with it.
    std::fflush(stdout);
}

// Opens a missing file with the application's own error box, prints the
// box's text, and answers it as given. Prints "went on" if the program
// survives the answer.
int AnswerErrorBox(const std::function<void(QMessageBox&)>& answer) {
    TApplicationForms forms;
    SetErrorReporter(ShowErrorBox);
    Form1->OpenDialog1->SetAsker([](QWidget*, const TFileDialog&) -> TFileDialog::TAnswer {
        return {QStringLiteral("/nonexistent/missing.html"), std::nullopt};
    });
    // Must be in place before the trigger below, which blocks in the box until it is answered.
    TModalAnswer reply([&answer](QWidget& modal) {
        auto& box = static_cast<QMessageBox&>(modal);
        Say(box.text());
        answer(box);
    });
    Form1->MenuItem4->trigger();
    Say(QStringLiteral("went on"));
    return 0;
}

// Runs the program's event loop over a document with unsaved changes and
// closes the main window in the given way once the loop runs.
int CloseMainWindow(const std::function<void()>& close) {
    TApplicationForms forms;
    Form1->show();
    Form1->EditArea1->ExecuteCommand(ecChar, "unsaved ");
    // A zero timer fires only once exec() runs, so the close meets a running loop that it has to
    // end.
    QTimer::singleShot(0, close);
    const int exitCode = QApplication::exec();
    Say(QStringLiteral("loop ended"));
    return exitCode;
}

const std::map<QString, std::function<int()>> Scenarios = {
    {QStringLiteral("error-box-cancel"),
     [] {
         return AnswerErrorBox([](QMessageBox& box) { box.button(QMessageBox::Cancel)->click(); });
     }},
    {QStringLiteral("error-box-escape"),
     [] {
         return AnswerErrorBox([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
     }},
    {QStringLiteral("error-box-title-bar"),
     [] { return AnswerErrorBox([](QMessageBox& box) { box.windowHandle()->close(); }); }},
    {QStringLiteral("exit-command"),
     [] { return CloseMainWindow([] { Form1->MenuItem7->trigger(); }); }},
    {QStringLiteral("close-button"),
     [] { return CloseMainWindow([] { Form1->windowHandle()->close(); }); }},
    {QStringLiteral("crashing-program"),
     [] { return RunCrashingProgram(QApplication::arguments()); }},
};

}  // namespace

TChildResult RunChild(const QString& scenario) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(ChildFlag) + scenario});
    const bool finished = child.waitForFinished(20000);
    // Also reached when the child could not start; the other fields mean something only when
    // Finished is true.
    if (!finished) child.kill();
    return {finished, child.exitStatus() == QProcess::CrashExit, child.exitCode(),
            QString::fromUtf8(child.readAllStandardOutput())};
}

QString ChildScenario(const QStringList& arguments) {
    // The first match wins: --child=exit-command gives exit-command, the text after the flag's
    // eight characters.
    for (const QString& argument : arguments)
        if (argument.startsWith(QLatin1String(ChildFlag)))
            return argument.mid(static_cast<int>(std::strlen(ChildFlag)));
    return {};
}

int RunChildScenario(const QString& scenario) {
    const auto found = Scenarios.find(scenario);
    if (found == Scenarios.end()) {
        // An unknown name shows up in both the output and the exit code, so a misspelt scenario
        // does not look like a run that ended with 0.
        Say(QStringLiteral("no scenario ") + scenario);
        return 2;
    }
    return found->second();
}
