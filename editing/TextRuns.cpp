/*
 * Turns a span of one line into painted runs: a token becomes a run with resolved colours, is
 * clipped to the span, and is merged into the run before it where the two would look alike. The
 * highlighter is a cursor that holds state, so it takes the line's range first, then starts or
 * resumes the line, then skips ahead, and only then is read token by token. Text the walk leaves
 * over is filled in the defaults.
 */
#include "TextRuns.h"

#include <algorithm>
#include <string_view>

#include "Highlighter.h"
#include "LineStore.h"

namespace {

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == text.npos; }

TTextRun TokenRun(const TCustomHighlighter& highlighter, const TRunDefaults& defaults) {
    const int start = highlighter.TokenStart();
    TTextRun run{start, start + static_cast<int>(highlighter.TokenSpan().size()),
                 defaults.Foreground, defaults.Background, defaults.Style};
    if (const THighlighterAttributes* attribute = highlighter.TokenAttribute()) {
        if (attribute->Foreground() != clNone) run.Foreground = attribute->Foreground();
        if (attribute->Background() != clNone) run.Background = attribute->Background();
        run.Style = attribute->Style();
    }
    return run;
}

bool JoinsPrevious(const TTextRun& previous, const TTextRun& run, bool blank) {
    if (previous.End != run.Begin || previous.Background != run.Background) return false;
    if (previous.Foreground == run.Foreground && previous.Style == run.Style) return true;
    // Blanks show no foreground, so they take the previous run's unless an underline would reveal
    // it: after a red word at 0 to 3, a blue blank at 3 to 4 gives one red run, 0 to 4.
    return blank && !previous.Style.Contains(fsUnderline) && !run.Style.Contains(fsUnderline);
}

void Append(std::vector<TTextRun>& runs, const TTextRun& run, bool blank) {
    if (!runs.empty() && JoinsPrevious(runs.back(), run, blank))
        runs.back().End = run.End;
    else
        runs.push_back(run);
}

}  // namespace

std::vector<TTextRun> LineRuns(TCustomHighlighter* highlighter, const TLineStore& lines, int line,
                               int firstByte, int endByte, const TRunDefaults& defaults,
                               const std::optional<TTokenState>& resumeFrom) {
    std::vector<TTextRun> runs;
    const std::string_view text = lines.GetLine(line);
    endByte = std::min<int>(endByte, text.size());
    int reached = firstByte;
    if (highlighter) {
        highlighter->ApplyRange(lines.LineRange(line));
        if (resumeFrom)
            highlighter->ResumeLine(text.data(), line, *resumeFrom);
        else
            highlighter->StartLine(text.data(), line);
        // Far along a long line the tokens before the span are most of the
        // walk; the highlighter passes them its own, quicker way.
        highlighter->SkipTokensBefore(firstByte);
        for (; !highlighter->AtLineEnd() && highlighter->TokenStart() < endByte;
             highlighter->NextToken()) {
            TTextRun run = TokenRun(*highlighter, defaults);
            // A token from 4 to 12 in a span of 6 to 10 gives the run 6 to 10.
            run.Begin = std::max(run.Begin, firstByte);
            run.End = std::min(run.End, endByte);
            Append(runs, run, IsBlank(highlighter->TokenSpan()));
            reached = run.End;
        }
    }
    // Without a highlighter reached is still firstByte, so this fills the whole span.
    if (reached < endByte)
        Append(runs, {reached, endByte, defaults.Foreground, defaults.Background, defaults.Style},
               false);
    return runs;
}
