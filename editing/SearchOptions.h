#pragma once

// How the find bar reads its pattern. Off by default, as a newcomer expects:
// a search folds case and finds the pattern anywhere, as plain text.
struct TSearchOptions {
    // Letters match only in the case typed.
    bool MatchCase = false;
    // A match neither follows nor precedes a letter or a digit of any script.
    bool WholeWords = false;
    // The pattern is a regular expression in PCRE2's syntax.
    bool Regex = false;

    bool operator==(const TSearchOptions&) const = default;
};
