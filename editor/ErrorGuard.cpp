/*
 * Keeps one program-wide reporter in a function-local static, built at first use; setting an empty
 * one brings the stderr output back.
 */
#include "ErrorGuard.h"

#include <cstdio>

namespace {

TErrorReporter& Reporter() {
    static TErrorReporter reporter;
    return reporter;
}

}  // namespace

void SetErrorReporter(TErrorReporter reporter) { Reporter() = std::move(reporter); }

void ReportError(QWidget* parent, const QString& message) {
    if (Reporter()) {
        Reporter()(parent, message);
        return;
    }
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
}
