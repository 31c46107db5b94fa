#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ColumnMarks.h"

namespace {

// A store whose every change reaches its column marks, as the editing model
// hands them on.
struct MarkedStore {
    MarkedStore() {
        store.OnChange = [this](const TTextChange& change) { marks.Follow(change); };
    }
    TLineStore store;
    TColumnMarks marks{store};
};

// Bytes of every kind a column walk tells apart: plain, tabs, two-byte
// letters, wide ideographs, combining marks and stray bytes.
std::string SomeBytes(std::mt19937& random, int count) {
    static const char* const pieces[] = {
        "a", "<p>text", " ", "\t", "\xD0\xBF", "\xE4\xB8\xAD", "\xCC\x81", "\xFF", "\xE4", "\x80"};
    std::string bytes;
    // Mostly plain text, as in real pages, so the test walks fast.
    while (static_cast<int>(bytes.size()) < count)
        bytes += random() % 4 ? "<td>plain text</td>" : pieces[random() % std::size(pieces)];
    return bytes;
}

// Every answer the marks give on line equals a walk from the line's start.
void ExpectWalkFromTheStart(const MarkedStore& marked, int line, std::mt19937& random) {
    const TUtf8Line text(marked.store.GetLine(line), marked.store.TabWidth());
    ASSERT_EQ(marked.marks.Width(line), text.Width());
    for (int probe = 0; probe < 3; ++probe) {
        const int byte = static_cast<int>(random() % (text.Size() + 20));
        ASSERT_EQ(marked.marks.ColumnOf(line, byte), text.ColumnOf(byte)) << "byte " << byte;
        const int column = static_cast<int>(random() % (text.Width() + 20));
        ASSERT_EQ(marked.marks.ByteAt(line, column), text.ByteAt(column)) << "column " << column;
        ASSERT_EQ(marked.marks.PlaceOfColumn(line, column), text.PlaceOfColumn(column));
    }
    // The end of the line, where typing mostly goes on.
    ASSERT_EQ(marked.marks.ColumnOf(line, text.Size() - 1), text.ColumnOf(text.Size() - 1));
}

TEST(ColumnMarks, AnswerAsAWalkFromTheStartAfterRandomEdits) {
    std::mt19937 random(11);
    for (const int tabWidth : {8, 3}) {
        SCOPED_TRACE(tabWidth);
        MarkedStore marked;
        marked.store.SetTabWidth(tabWidth);
        marked.store.Add("short\tline");
        marked.store.Add(SomeBytes(random, TColumnMarks::LongLine + 3000));
        marked.store.Add("after");
        int line = 1;
        for (int step = 0; step < 80; ++step) {
            SCOPED_TRACE(step);
            ExpectWalkFromTheStart(marked, line, random);
            const int size = static_cast<int>(marked.store.GetLine(line).size());
            switch (random() % 8) {
                case 0:  // lines come and go before the long one
                    marked.store.Insert(0, "new\t");
                    ++line;
                    break;
                case 1:
                    if (line > 0) {
                        marked.store.Delete(0);
                        --line;
                    }
                    break;
                case 2:  // a whole other line rewritten
                    marked.store.SetLine(line + 1, SomeBytes(random, 10));
                    break;
                case 3: {  // a cut of many kilobytes
                    const int at = static_cast<int>(random() % size);
                    const int removed = std::min(size - at, static_cast<int>(random() % 9000));
                    marked.store.EditLine(line, at, removed, "");
                    break;
                }
                default: {  // keystrokes anywhere, the end most of all
                    const int at = random() % 3 == 0 ? size : static_cast<int>(random() % size);
                    const int removed = std::min(size - at, static_cast<int>(random() % 3));
                    marked.store.EditLine(line, at, removed,
                                          SomeBytes(random, static_cast<int>(random() % 4)));
                }
            }
        }
        marked.store.SetTabWidth(tabWidth + 1);
        ExpectWalkFromTheStart(marked, line, random);
        marked.store.SetLine(line, SomeBytes(random, TColumnMarks::LongLine + 10));
        ExpectWalkFromTheStart(marked, line, random);
    }
}

}  // namespace
