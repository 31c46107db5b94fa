#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

// What random editing sessions pick from: the pieces they type and the keys
// they press, by kind, as Qt names them; shared by the screen test and the
// crash harness of the program.

// mt19937 gives the same numbers everywhere for a seed, unlike the standard
// distributions, so a seed names one run on every machine.
class TRandom {
  public:
    explicit TRandom(std::uint32_t seed) : fEngine(seed) {}
    int Below(int bound) { return static_cast<int>(fEngine() % static_cast<unsigned>(bound)); }
    int Between(int low, int high) { return low + Below(high - low + 1); }
    bool Percent(int percent) { return Below(100) < percent; }
    template <class T, std::size_t N>
    const T& Pick(const T (&items)[N]) {
        return items[Below(N)];
    }

  private:
    std::mt19937 fEngine;
};

// Pieces that open and close comments, tags, values and ASP blocks, so that a
// piece typed on one line changes the colours of the lines after it; and
// characters that a desktop's fallback fonts draw taller than the row.
inline const char* const HtmlPieces[] = {
    "<!--",  "-->", "<b>",   "</b>",     "<td class=\"x\">",
    "=\"",   "\"",  "'",     "&amp;",    "<%",
    "%>",    "x",   "ab cd", "<",        ">",
    "-",     " ",   "  ",    "<a href=", "привет",
    "</td>", "<p>", "&lt",   "=",        "<!-- c -->",
    "中文",  "😀",
};

// A piece to type, now and then a long run of them.
inline std::string RandomTyping(TRandom& random) {
    std::string typed = random.Pick(HtmlPieces);
    if (random.Percent(10))
        for (int i = random.Between(5, 30); i > 0; --i) typed += random.Pick(HtmlPieces);
    return typed;
}

inline const char* const DeletionKeys[] = {"Del",    "Backspace", "Ctrl+Y",         "Ctrl+Shift+Y",
                                           "Ctrl+X", "Shift+Del", "Ctrl+Backspace", "Ctrl+T"};
inline const char* const MovementKeys[] = {"Left",      "Right",       "Up",          "Down",
                                           "Home",      "End",         "Ctrl+Home",   "Ctrl+End",
                                           "PgUp",      "PgDown",      "Ctrl+Left",   "Ctrl+Right",
                                           "Ctrl+PgUp", "Ctrl+PgDown", "Ctrl+Shift+B"};
inline const char* const SelectionKeys[] = {
    "Shift+Left",     "Shift+Right",     "Shift+Up",        "Shift+Down",
    "Shift+Home",     "Shift+End",       "Shift+PgDown",    "Shift+PgUp",
    "Ctrl+Shift+End", "Ctrl+Shift+Home", "Ctrl+Shift+Left", "Ctrl+Shift+Right",
    "Ctrl+A",         "Ctrl+Shift+N",    "Ctrl+Shift+C",    "Ctrl+Shift+L"};
inline const char* const OtherKeys[] = {
    "Tab",     "Shift+Tab", "Ctrl+Shift+I", "Ctrl+Shift+U", "Ctrl+N",       "Ins",   "Ctrl+C",
    "Ctrl+Up", "Ctrl+Down", "Ctrl+Shift+#", "Ctrl+3",       "Ctrl+Shift+!", "Ctrl+1"};
