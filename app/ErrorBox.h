#pragma once

#include <QString>

class QWidget;

// The application's box for an error that escaped a command: the message,
// then the choice between going on and ending the program.

// The box's text: the message as a sentence, two CR, then the two choices
// on lines of their own.
QString ErrorBoxText(const QString& message);

// Shows the box, captioned with the application's name, over parent. OK goes
// on; Cancel ends the process at once, without running anything more.
void ShowErrorBox(QWidget* parent, const QString& message);

// The exit code of a process ended from the box.
constexpr int KilledExitCode = 1;
