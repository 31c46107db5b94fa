#pragma once

#include <QAccessibleWidget>

class TEditArea;
class TAccessibleText;

// The editing area as assistive technology sees it: an editable text of many
// lines, whose offsets count the characters (code points) of the document's
// lines joined by '\n'. Reading, moving the caret, selecting and editing all go through the
// area's own commands, so they undo as the keyboard's do.
class TEditAreaAccessible : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
  public:
    explicit TEditAreaAccessible(TEditArea* area);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    // The widget's name and description, which the text interface's text
    // of a range would hide.
    using QAccessibleWidget::text;

    // Text.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // Editable text.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

  private:
    TEditArea& Area() const;
    TAccessibleText& Text() const;
    // The piece of the given kind that holds offset: a character or a line
    // with its '\n'; nothing for other kinds.
    bool PieceAt(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                 int* endOffset) const;
};

// Gives Qt the editing area's accessible interface.
QAccessibleInterface* EditAreaAccessibleFactory(const QString& className, QObject* object);
