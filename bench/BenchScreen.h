#pragma once

#include <QApplication>
#include <QImage>
#include <filesystem>
#include <string>
#include <string_view>

#include "EditArea.h"
#include "HTMLHighlighter.h"

// An editing area on a screen of its own, its caret at the end of a line:
// what a keystroke is timed on, with its scan and a paint of the whole area.
struct TScreen {
    TScreen(THTMLHighlighter* highlighter, const std::string& text, int caretLine) {
        area.SetHighlighter(highlighter);
        area.Lines().SetText(text);
        Show(caretLine);
    }
    // Opened as File, Open opens it, so that the document has a file of its
    // own, as a record names it.
    TScreen(THTMLHighlighter* highlighter, const std::filesystem::path& file, int caretLine) {
        area.SetHighlighter(highlighter);
        Open(file, caretLine);
    }
    void Open(const std::filesystem::path& file, int caretLine) {
        area.Model().LoadDocument(file.string());
        Show(caretLine);
    }
    void Paint() { area.render(&screen); }
    void Key(TEditCommand command, std::string_view text = {}) {
        area.ExecuteCommand(command, text);
        Paint();
    }

    TEditArea area;
    QImage screen{1920, 1080, QImage::Format_RGB32};

  private:
    void Show(int caretLine) {
        area.resize(1920, 1080);
        area.show();
        const int end = static_cast<int>(area.Lines().GetLine(caretLine).size());
        area.Buffer().MoveCaret({caretLine, end}, false);
        area.ExecuteCommand(ecLineEnd);
        QApplication::processEvents();
        Paint();
    }
};
