#pragma once

#include <optional>
#include <string>

// What a child process killed at a random moment tells its parent, one
// message a line, and what the parent makes of it: shared by the crash
// harnesses of the editing model and of the program.

// Writes line to pipe as one message; a child that cannot tell ends at once.
void Tell(int pipe, const std::string& line);

// The child rested longer than a record waits to be written out: Step is the
// state it rests at, Record the name of the record it keeps, empty when the
// document has none yet.
struct TQuiet {
    int Step = -1;
    std::string Record;
};

std::string QuietMessage(const TQuiet& quiet);
// The quiet spell the child was killed in: its last message, when that says
// quiet.
std::optional<TQuiet> KilledInQuiet(const std::string& told);

// The number of kills the environment variable asks for, or byDefault.
int KillCount(const char* variable, int byDefault);
