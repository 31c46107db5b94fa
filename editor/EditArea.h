#pragma once

#include <QAbstractScrollArea>
#include <span>
#include <string>

#include "EditBuffer.h"
#include "EditCommands.h"
#include "EditPainter.h"
#include "KeyBindings.h"
#include "LineStore.h"
#include "Rescan.h"

class TCustomHighlighter;

// The editing area: shows the lines of its own line store on a grid of
// character cells, coloured by an attached highlighter, and edits them from
// the keyboard and the mouse.
//
// Every edit goes through the store's operations; the store's notifications
// drive the scanning, and only the lines the scanning names are repainted.
// Each command runs with the update count raised, so the lines one command
// replaces are scanned together when it ends.
class TEditArea : public QAbstractScrollArea {
    Q_OBJECT

  public:
    static constexpr TGraphicsColor DefaultColor = 16056319;  // pale cream, 0x00F4FFFF
    static constexpr int GutterWidth = 30;
    static constexpr int RightEdge = 80;
    static constexpr TGraphicsColor RightEdgeColor = clSilver;
    static constexpr TGraphicsColor GutterColor = clBtnFace;

    explicit TEditArea(QWidget* parent = nullptr);
    ~TEditArea() override;

    TLineStore& Lines() { return fLines; }
    TEditBuffer& Buffer() { return fBuffer; }
    TCustomHighlighter* Highlighter() const { return fRescan.Highlighter(); }
    void SetHighlighter(TCustomHighlighter* highlighter);
    std::span<const TEditKeyStroke> Keystrokes() const { return fKeystrokes; }

    // Runs a command as a key press would, with its typed text for ecChar.
    void ExecuteCommand(TEditCommand command, std::string_view text = {});

    // Raise and lower the editing area's update count: the lines replaced
    // meanwhile are scanned together when it falls back to zero.
    void BeginUpdate() { fRescan.BeginUpdate(); }
    void EndUpdate();

    int CharWidth() const { return fCharWidth; }
    int LineHeight() const { return fLineHeight; }
    int TopLine() const;
    int LeftColumn() const;
    // Whole lines the window shows.
    int LinesInWindow() const;
    int ColumnsInWindow() const;

    // Sees every run painted: the seam through which tests watch painting.
    TPaintObserver OnPaintRun;
    // Sees every span of lines marked for repainting, as document lines.
    std::function<void(int first, int last)> OnLinesInvalidated;

    // The MIME type under which copied text keeps its exact bytes.
    static const char* const ByteMimeType;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void HookStore();
    void Run(TEditCommand command, std::string_view text);
    // After the caret or the selection moved: scrolls the caret into view and
    // repaints the lines whose look changed.
    void ShowCaretMove(const TSelection& before);
    void RunMovement(TEditCommand command);
    void RunEdit(TEditCommand command, std::string_view text);
    void Repaint(const TRepaint& repaint);
    void InvalidateLines(int first, int last);
    void InvalidateSelection(const TSelection& before);
    void MeasureCharCell();
    void UpdateScrollRanges();
    void EnsureCaretVisible();
    void CopySelection();
    void PasteClipboard();
    TBufferCoord PlaceAt(QPoint point) const;
    TWordChars WordChars() const;
    TRunDefaults Defaults() const;
    void PaintLines(QPainter& painter, const QRect& area);
    void PaintMargins(QPainter& painter, const QRect& area);
    void PaintCaret(QPainter& painter);

    TLineStore fLines;
    TEditBuffer fBuffer{fLines};
    TRescan fRescan{fLines};
    std::span<const TEditKeyStroke> fKeystrokes;
    int fCharWidth = 1;
    int fLineHeight = 1;
    int fAscent = 0;
};
