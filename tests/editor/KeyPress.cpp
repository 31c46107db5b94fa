#include "KeyPress.h"

#include <gtest/gtest.h>

#include <QKeySequence>
#include <QTest>

void PressKey(QWidget& target, const std::string& step) {
    if (step.front() == '[') {
        // By code point: a keyboard types 😀 as one key, its text two UTF-16
        // units, where each half alone would be no character at all.
        for (const char32_t c : QString::fromUtf8(step.substr(1, step.size() - 2)).toUcs4())
            QTest::sendKeyEvent(QTest::Click, &target, Qt::Key(QChar::toUpper(c)),
                                QString::fromUcs4(&c, 1), Qt::NoModifier);
        return;
    }
    const QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(step));
    ASSERT_EQ(sequence.toString().toStdString(), step) << "not a key as Qt names it";
    QTest::keyClick(&target, sequence[0].key(), sequence[0].keyboardModifiers());
}
