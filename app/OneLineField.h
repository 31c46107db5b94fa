#pragma once

#include <QPlainTextEdit>

// A text field one line high that keeps the line breaks of pasted text, as a
// pattern or its replacement may cross lines. Enter breaks no line but is
// told, as in a one-line field, and Tab moves on to the next control.
class TOneLineField : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit TOneLineField(QWidget* parent = nullptr);

    QString Text() const { return toPlainText(); }
    // Replaces the text, selected whole, so that typing replaces it.
    void SetText(const QString& text);
    // Input that cannot be used shows on a reddish background.
    void SetBad(bool bad);
    bool IsBad() const { return fBad; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    // Enter or Return, with back when Shift was held.
    void Entered(bool back);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool fBad = false;
};
