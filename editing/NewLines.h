#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines a change leaves after the kept head of its first line: the
// inserted text, with the tail kept of its last line, split at the text's
// '\n' bytes. The text is read where it lies, so a change of many lines, or
// in a long line, never holds them one string each; it must outlive this.
// The tail is held, as its line may go first.
class TNewLines {
  public:
    TNewLines(std::string_view text, std::string tail);

    int Count() const { return static_cast<int>(fBreaks.size()) + 1; }
    // Line index whole, the tail included.
    std::string Line(int index) const;
    // The bytes of lines first to end - 1 with the breaks between them, as
    // the text holds them: without the tail.
    std::string_view Inserted(int first, int end) const;
    bool HasTail() const { return !fTail.empty(); }
    const std::string& Tail() const { return fTail; }

  private:
    // Where piece index of the text begins and ends.
    std::size_t PieceBegin(int index) const;
    std::size_t PieceEnd(int index) const;

    std::string_view fText;
    std::string fTail;
    // Where each '\n' of the text lies.
    std::vector<std::size_t> fBreaks;
};
