#pragma once

#include <string>

#include "HTMLHighlighter.h"
#include "LineStore.h"
#include "Rescan.h"

// A line store wired to a rescan with the HTML highlighter as the editing
// model wires them: every change of the store reaches the rescan. Free of
// gtest, so the fuzzer shares it.
class TWiredRescan {
  public:
    // Scans with highlighter, which stands for the HTML highlighter (a spy
    // around one, say), or with an HTML highlighter of its own.
    explicit TWiredRescan(int checkpointInterval, TCustomHighlighter* highlighter = nullptr);
    ~TWiredRescan();
    TWiredRescan(const TWiredRescan&) = delete;
    TWiredRescan& operator=(const TWiredRescan&) = delete;

    // Under the rescan's update count, as every editing command runs.
    template <class Body>
    void Command(Body&& body) {
        Rescan.BeginUpdate();
        body();
        Rescan.EndUpdate();
    }

    TLineStore Lines;
    TCustomHighlighter& Highlighter;
    TRescan Rescan;

  private:
    // Only bound to before the constructor's body, which is when it exists.
    THTMLHighlighter fOwnHighlighter{nullptr};
};

// What the rescan gets wrong, compared with a fresh walk of every line from
// the top: a range slot, or a token or end range of a line walked from the
// state the rescan gives for every step-th byte (painting's walk), each walk
// on for two steps and the last to the line's end. Read token by token, the
// walk from a state must give every token the fresh walk gives from the
// state's byte on, an empty one at that byte too. Empty when everything
// agrees. A step below the interval leaves no state untried.
std::string RescanFault(TWiredRescan& wired, int step);
