#pragma once

#include <QString>
#include <QStringList>

// What ends the process is watched from outside: the test binary runs again
// as a child with ChildFlag and the name of one scenario.
inline constexpr const char* ChildFlag = "--child=";

struct TChildResult {
    bool Finished;  // false: it hung and was killed
    bool Crashed;
    int ExitCode;
    QString Output;
};

// In the parent: runs the scenario in a child process and waits for its end.
TChildResult RunChild(const QString& scenario);

// In the child: the scenario named on the command line, or an empty text.
QString ChildScenario(const QStringList& arguments);
// Runs the scenario and returns the child's exit code.
int RunChildScenario(const QString& scenario);
