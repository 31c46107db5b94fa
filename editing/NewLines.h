#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The lines a change leaves where it rewrote the document: the head kept of
// its first line, the inserted text and the tail kept of its last line, split
// at the text's '\n' bytes. The text is read where it lies, so a change of
// many lines never holds them one string each; the text must outlive this.
class TNewLines {
  public:
    TNewLines(std::string head, std::string_view text, std::string tail);

    int Count() const { return static_cast<int>(fBreaks.size()) + 1; }
    // Line index whole, head and tail included.
    std::string Line(int index) const;
    // The bytes of lines first to end - 1 with the breaks between them, as
    // the text holds them: without the head or the tail.
    std::string_view Inserted(int first, int end) const;
    bool HasHead() const { return !fHead.empty(); }
    bool HasTail() const { return !fTail.empty(); }
    // Every line with its trailing blanks dropped but the last, which the
    // caret ends on, joined by '\n'; nothing when no line had any.
    std::optional<std::string> Trimmed() const;

  private:
    // Where piece index of the text begins and ends.
    std::size_t PieceBegin(int index) const;
    std::size_t PieceEnd(int index) const;
    bool EndsInBlank(int index) const;

    std::string fHead;
    std::string_view fText;
    std::string fTail;
    // Where each '\n' of the text lies.
    std::vector<std::size_t> fBreaks;
};
