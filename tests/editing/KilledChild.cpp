/*
 * Writes a child's messages to a pipe as lines, and reads from the text gathered there whether the
 * last whole line was a quiet one.
 */
#include "KilledChild.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

void Tell(int pipe, const std::string& line) {
    const std::string message = line + "\n";
    if (::write(pipe, message.data(), message.size()) < 0) std::_Exit(3);
}

std::string QuietMessage(const TQuiet& quiet) {
    return "quiet " + std::to_string(quiet.Step) + " " + quiet.Record;
}

// Anything told after the quiet line, even a message the kill cut short,
// ended the spell.
std::optional<TQuiet> KilledInQuiet(const std::string& told) {
    if (told.empty() || told.back() != '\n') return std::nullopt;
    const std::size_t lineEnd = told.size() - 1;
    // For a newline alone, lineEnd - 1 would wrap to the largest index and rfind would find that
    // same newline.
    const std::size_t before = lineEnd == 0 ? std::string::npos : told.rfind('\n', lineEnd - 1);
    const std::size_t start = before == std::string::npos ? 0 : before + 1;
    std::istringstream last(told.substr(start, lineEnd - start));
    std::string word;
    TQuiet quiet;
    if (!(last >> word) || word != "quiet" || !(last >> quiet.Step)) return std::nullopt;
    // Fails on a document without a record, which leaves the name empty.
    last >> quiet.Record;
    return quiet;
}

int KillCount(const char* variable, int byDefault) {
    const char* const count = std::getenv(variable);
    return count ? std::atoi(count) : byDefault;
}
