#pragma once

#include <QString>
#include <exception>
#include <functional>

class QWidget;

// Shows the message of an error that escaped a command. The application puts
// its error box here; tests put a recorder. Until then it writes to stderr.
using TErrorReporter = std::function<void(QWidget* parent, const QString& message)>;
void SetErrorReporter(TErrorReporter reporter);
void ReportError(QWidget* parent, const QString& message);

// An exception unwinding through Qt's frames is undefined behaviour, so every
// event handler that calls the core runs its body through this.
template <class Body>
void RunGuarded(QWidget* parent, Body&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        ReportError(parent, QString::fromUtf8(e.what()));
    } catch (...) {
        ReportError(parent, QStringLiteral("Unknown error"));
    }
}
