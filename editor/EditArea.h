#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "BracketMatch.h"
#include "EditCommands.h"
#include "EditModel.h"
#include "EditPainter.h"
#include "EditView.h"
#include "Gutter.h"
#include "KeyBindings.h"
#include "Preedit.h"
#include "PrimarySelection.h"
#include "SearchMarks.h"
#include "SearchPattern.h"

class TAccessibleText;
class TCustomHighlighter;
class TSearchPattern;

// The editing area: shows the lines of its own line store on a grid of
// character cells, coloured by an attached highlighter, and edits them from
// the keyboard and the mouse.
//
// The document and its commands are the editing model's; the area shows it,
// repaints the lines the model names, and turns keys and the mouse into
// commands. Each command runs with the update count raised, so the lines one
// command replaces are scanned together when it ends.
class TEditArea : public QAbstractScrollArea, private TEditView {
    Q_OBJECT

  public:
    static constexpr TGraphicsColor DefaultColor = 16056319;  // pale cream, 0x00F4FFFF
    static constexpr int GutterWidth = TGutter::Width;
    static constexpr int RightEdge = 80;
    static constexpr TGraphicsColor RightEdgeColor = clSilver;
    static constexpr TGraphicsColor GutterColor = TGutter::Color;
    // The frame around each match of the find bar's pattern: orange, clear
    // on the background, on the selection and beside every colour of HTML.
    static constexpr TGraphicsColor SearchMarkColor = 0x000080FF;
    // The frame around a bracket beside the caret and its match: the
    // brackets keep their token's look, weight and all, so that a page
    // opened with the caret at a tag's "<" shows no tag lighter than the
    // rest.
    static constexpr TGraphicsColor BracketFrameColor = clGray;
    // Text starts a little right of the gutter, so the caret at column 1 is
    // clear of it.
    static constexpr int TextOffset = 2;

    explicit TEditArea(QWidget* parent = nullptr);
    ~TEditArea() override;

    TEditModel& Model() { return fModel; }
    TLineStore& Lines() { return fModel.Lines(); }
    TEditBuffer& Buffer() { return fModel.Buffer(); }
    TEditOptions& Options() { return fModel.Buffer().Options; }
    const TBookmarks& Bookmarks() const { return fModel.Bookmarks(); }
    TBookMarkOptions& BookMarkOptions() { return fModel.BookMarkOptions; }
    TCustomHighlighter* Highlighter() const { return fModel.Highlighter(); }
    void SetHighlighter(TCustomHighlighter* highlighter);
    std::span<const TEditKeyStroke> Keystrokes() const { return fKeystrokes; }

    // Runs a command as a key press would, with its typed text for ecChar.
    void ExecuteCommand(TEditCommand command, std::string_view text = {});

    // Raise and lower the editing area's update count: the lines replaced
    // meanwhile are scanned together, and the changes told to assistive
    // technology, when it falls back to zero.
    void BeginUpdate() { fModel.BeginUpdate(); }
    void EndUpdate();

    int CharWidth() const { return fCharWidth; }
    int LineHeight() const { return fLineHeight; }
    int TopLine() const override;
    int LeftColumn() const;
    // Whole lines the window shows.
    int LinesInWindow() const override;
    int ColumnsInWindow() const;
    // The point of the viewport where place's cell begins.
    QPoint PointOf(TBufferCoord place) const;
    // The bracket beside the caret and its match while they are highlighted.
    std::optional<TBracketPair> HighlightedBrackets();
    // What an input method is composing at the caret, not yet in the document.
    const TPreedit& Preedit() const { return fPreedit; }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // Selects from anchor to caret as one command.
    void SelectRange(TBufferCoord anchor, TBufferCoord caret);
    // Replaces the text between two places by bytes, as one command.
    void ReplaceRange(TBufferCoord from, TBufferCoord to, std::string_view bytes);
    // Replaces start to end by bytes as one command and one undo step of its
    // own, trimming nothing, with the caret after them: what Replace of the
    // find bar writes, wherever the match lies.
    void ReplaceText(TBufferCoord start, TBufferCoord end, std::string_view bytes);
    // Replace all: every span as one command and one undo step of its own
    // (see TEditBuffer::ReplaceSpans).
    void ReplaceSpans(std::vector<TSpanReplacement>& spans);
    // Selects from anchor to caret as one command and brings the selection
    // into view, to the middle of the window when it lies off screen, as a
    // search or a go-to shows the place it found.
    void ShowRange(TBufferCoord anchor, TBufferCoord caret);
    // The document as assistive technology reads it, made when first asked.
    TAccessibleText& AccessibleText();
    // Marks every match of pattern that the window shows, as it is now at
    // each paint; nullptr or an empty pattern marks nothing.
    void SetSearchMarks(std::shared_ptr<const TSearchPattern> pattern);

    // Sees every run painted: the seam through which tests watch painting.
    TPaintObserver OnPaintRun;
    // Sees every span of lines marked for repainting, as document lines.
    std::function<void(int first, int last)> OnLinesInvalidated;
    // Sees every edit of the text, done, undone or redone: for what keeps
    // the unsaved work.
    std::function<void(const TTextEdit&)> OnEdited;
    // Sees a file dropped on the area from another program, to be opened as
    // Open opens one.
    std::function<void(const QString& fileName)> OnFileDropped;
    // Sees every change of the document once it is whole again: each change
    // of its lines, by a command or not, and each fresh start, after which
    // its encoding may differ. For what reads the document between changes.
    std::function<void()> OnDocumentChanged;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    friend class TEditAreaAccessible;
    // What a held left button is doing.
    enum class TMouseDrag { None, Selecting, DragPending, DraggingText };

    void HookModel();
    // Runs body as one command: under the update count, then showing where
    // the caret and the selection went.
    template <class Body>
    void Perform(Body&& body);
    // After the caret or the selection moved: scrolls the caret into view and
    // repaints the lines whose look changed.
    void ShowCaretMove(const TSelection& before);
    // Tells assistive technology, when one listens, of text changed or of
    // the caret and the selection moved.
    void TellTextChanged();
    void TellCaretMoved(const TSelection& before);
    void ScrollToLine(int topLine) override;
    void CopyToClipboard(TClipboardText text) override;
    std::shared_ptr<const TClipboardText> ClipboardText() const override;
    void Repaint(const TRepaint& repaint);
    void InvalidateLines(int first, int last);
    void InvalidateSelection(const TSelection& before);
    void RefreshBrackets();
    void MeasureCharCell();
    void UpdateScrollRanges();
    void EnsureCaretVisible();
    // Scrolls the lines and columns from begin to end to the middle of the
    // window when any of them lies outside it.
    void CentreWhenHidden(TBufferCoord begin, TBufferCoord end);
    void ShowScrollHint(int topLine);
    bool OtherControlTakesFocus() const;
    // The caret place nearest to point, between two characters.
    TBufferCoord PlaceAt(QPoint point) const;
    // The character under point.
    TBufferCoord CellAt(QPoint point) const;
    TRunDefaults Defaults() const;
    // Where line's shown bytes begin, and the byte after the last of them.
    struct TShownPart {
        TCharPlace First;
        int End;
    };
    TShownPart ShownPart(int line, const TUtf8Line& text);
    // The search marks of every line the window shows, whatever part of it
    // is painted, so that a partial repaint draws what a whole one does.
    std::optional<TSearchMarks> ShownMarks();
    // The highlighted brackets on line, left to right.
    std::vector<TLineSpan> BracketsOn(int line) const;
    void PaintLines(QPainter& painter, const QRect& area);
    void PaintMargins(QPainter& painter, const QRect& area);
    void PaintCaret(QPainter& painter);
    void PaintDropCaret(QPainter& painter);
    // Moves the mark of where dragged text would land.
    void ShowDropPlace(TBufferCoord place);
    void PaintPreedit(QPainter& painter);
    // Committed text from an input method, typed over what it asks to
    // replace: units around the caret, from replaceFrom on.
    void CommitComposed(std::string_view text, int replaceFrom, int replaceLength);
    // Pastes the primary selection at point, as a middle click does.
    void PastePrimarySelection(QPoint point);
    void SelectLine(int line);
    bool IsTripleClick(QPoint point) const;
    // While a selection is dragged beyond the text: the view follows the
    // pointer a step each time the timer fires.
    void AutoScroll();
    // The caret's cell in this widget, where an input method puts its window.
    QRect CaretRectangle() const;

    TEditModel fModel{*this};
    TPrimarySelection fPrimary{fModel.Buffer()};
    TGutter fGutter{fModel.BookMarkOptions};
    std::span<const TEditKeyStroke> fKeystrokes;
    std::optional<TBracketPair> fBrackets;
    // The text changed since fBrackets was found.
    bool fBracketsStale = false;
    TMouseDrag fMouseDrag = TMouseDrag::None;
    QPoint fPressPoint;
    // Where the pointer last was while a selection is dragged.
    QPoint fDragPoint;
    QTimer fAutoScroll;
    // Since the last double click, which a third click makes a triple one.
    QElapsedTimer fDoubleClicked;
    QPoint fDoubleClickPoint;
    TBufferCoord fDropPlace;
    // Whether another program's text or file is being dragged over the area.
    bool fOutsideDragOver = false;
    int fCharWidth = 1;
    int fLineHeight = 1;
    int fAscent = 0;
    TPreedit fPreedit;
    std::unique_ptr<TAccessibleText> fAccessibleText;
    // Never an empty pattern.
    std::shared_ptr<const TSearchPattern> fMarksPattern;
};
