#pragma once

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>
#include <functional>

// Answers the next modal window that opens, or each one, from inside the
// event loop it runs, as a person at the screen would; the answer must close
// the window. Watching stops when the answer has run once, unless each window
// is to be answered, or when this object goes, so an answer never meant for
// it cannot reach a later test's window.
class TModalAnswer {
  public:
    enum TWindows { NextWindow, EachWindow };

    explicit TModalAnswer(std::function<void(QWidget& modal)> answer,
                          TWindows windows = NextWindow);
    TModalAnswer(const TModalAnswer&) = delete;
    TModalAnswer& operator=(const TModalAnswer&) = delete;

    bool Answered() const { return fAnswered; }

  private:
    void Poll();

    std::function<void(QWidget& modal)> fAnswer;
    TWindows fWindows;
    QTimer fPoll;
    bool fAnswered = false;
};

// An answer for a modal window of type W; any other kind is a failure and
// is closed.
template <class W>
std::function<void(QWidget&)> AnswerAs(std::function<void(W& modal)> answer) {
    return [answer](QWidget& modal) {
        if (auto* typed = qobject_cast<W*>(&modal)) return answer(*typed);
        ADD_FAILURE() << "unexpected modal window " << modal.metaObject()->className();
        modal.close();
    };
}
