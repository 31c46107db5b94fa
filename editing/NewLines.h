#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The lines a change leaves where it rewrote the document: the head kept of
// its first line, the inserted text and the tail kept of its last line, split
// at the text's '\n' bytes. The head and the text are read where they lie, so
// a change of many lines, or in a long line, never holds them one string
// each; they must outlive this. The tail is held, as its line may go first.
class TNewLines {
  public:
    TNewLines(std::string_view head, std::string_view text, std::string tail);

    int Count() const { return static_cast<int>(fBreaks.size()) + 1; }
    // Line index whole, head and tail included.
    std::string Line(int index) const;
    // The bytes of lines first to end - 1 with the breaks between them, as
    // the text holds them: without the head or the tail.
    std::string_view Inserted(int first, int end) const;
    bool HasTail() const { return !fTail.empty(); }
    const std::string& Tail() const { return fTail; }
    // Every line with its trailing blanks dropped but the last, which the
    // caret ends on, joined by '\n'; nothing when no line had any.
    std::optional<std::string> Trimmed() const;

  private:
    // Where piece index of the text begins and ends.
    std::size_t PieceBegin(int index) const;
    std::size_t PieceEnd(int index) const;
    bool EndsInBlank(int index) const;

    std::string_view fHead;
    std::string_view fText;
    std::string fTail;
    // Where each '\n' of the text lies.
    std::vector<std::size_t> fBreaks;
};

// How many of head's bytes, those a change keeps before it on its first line,
// trimming leaves as they stand: all of them unless that line, once the text
// bytes is put after them, ends in them followed by blanks alone. A first
// line that is also the last keeps its blanks.
int KeptByTrimming(std::string_view head, std::string_view bytes);
