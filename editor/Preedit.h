#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>

class QInputMethodEvent;
class QPainter;

// The text an input method is composing at the caret. It is not in the
// document: it is drawn over the cells from the caret on, underlined, until
// the input method commits it as typed text or takes it back.
class TPreedit {
  public:
    // How and where the composed text is drawn.
    struct TLook {
        QFont Font;
        int CharWidth;
        int LineHeight;
        int Ascent;
        QColor Text;
        QColor Background;
    };

    bool IsEmpty() const { return fText.isEmpty(); }
    const QString& Text() const { return fText; }
    // Where the input method shows its cursor inside the text, in UTF-16
    // units; nothing shows it when the method hides it.
    int Cursor() const { return fCursor; }
    bool CursorShown() const { return fCursorShown; }

    // Takes the composing state the event brings; true when it changed what
    // is drawn.
    bool Update(const QInputMethodEvent& event);
    void Clear();

    // The cells the first units of the text take on the character grid.
    int CellsBefore(int units) const;
    int Cells() const { return CellsBefore(static_cast<int>(fText.size())); }

    // Draws the text from at, the top left of the caret's cell.
    void Paint(QPainter& painter, QPoint at, const TLook& look) const;

  private:
    QString fText;
    int fCursor = 0;
    bool fCursorShown = false;
};
