/*
 * Turns a multi-line Qt text editor into a one-line field: the constructor takes away wrapping,
 * scroll bars and vertical growth, the size hints supply the height of one line, and the key
 * handler reports Enter instead of passing it on.
 */
#include "OneLineField.h"

#include <QKeyEvent>

namespace {

const QColor BadBackground(255, 214, 214);

}  // namespace

TOneLineField::TOneLineField(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(NoWrap);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(2);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TOneLineField::SetText(const QString& text) {
    setPlainText(text);
    selectAll();
}

void TOneLineField::SetBad(bool bad) {
    if (bad == fBad) return;
    fBad = bad;
    QPalette colours;
    if (bad) colours.setColor(QPalette::Base, BadBackground);
    // A palette that sets no colour gives the field its usual ones back.
    setPalette(colours);
}

QSize TOneLineField::sizeHint() const {
    // Document margin and frame lie on both sides: a margin of 2 and a frame of 1 give 6.
    const int margins = 2 * (static_cast<int>(document()->documentMargin()) + frameWidth());
    return {fontMetrics().averageCharWidth() * 24 + margins, fontMetrics().height() + margins};
}

QSize TOneLineField::minimumSizeHint() const {
    return {fontMetrics().averageCharWidth() * 8, sizeHint().height()};
}

void TOneLineField::keyPressEvent(QKeyEvent* event) {
    // Shift+Enter must be caught here too, as the base class would insert a line separator.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return QPlainTextEdit::keyPressEvent(event);
    event->accept();
    emit Entered(event->modifiers() & Qt::ShiftModifier);
}
