#pragma once

#include <QFont>

// "Arial" as the About window's labels name it, pixelSize pixels high.
//
// "Arial" is resolved to Liberation Sans, metric-compatible with Arial,
// loaded from the fonts-liberation package's files and named as the
// substitute for "Arial" inside the program, so the labels keep their widths
// whatever the machine's font configuration says about "Arial".
QFont ArialFont(int pixelSize, bool bold);

// The family the font is expected to resolve to.
constexpr const char* ArialSubstitute = "Liberation Sans";
