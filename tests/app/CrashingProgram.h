#pragma once

#include <QStringList>

// The program with its own windows and event loop, driven by real key events
// and File commands chosen from a seed, in a child process its parent kills
// at a random moment. On its standard output it tells each state the
// document reaches, as a state message, each error a command reports, and,
// after resting QuietMarginMs longer than its records wait to be written out,
// a quiet message naming the record of its document.

inline constexpr int QuietMarginMs = 150;

// The names of the records in the program's recovery folder, in order.
QStringList RecordFiles();

// The child's arguments after the program: the session of seed, whose
// records wait flushDelayMs to be written out.
QStringList CrashingProgramArguments(unsigned seed, int flushDelayMs);

// In the child: runs the session its arguments name until it is killed.
int RunCrashingProgram(const QStringList& arguments);
