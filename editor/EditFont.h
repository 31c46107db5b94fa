#pragma once

#include <QFont>

// The editing area's font: "courier", 16 pixels high.
//
// "courier" is resolved to Liberation Mono, metric-compatible with Courier,
// loaded from the fonts-liberation package's files and named as the
// substitute for "courier" inside the program. The same face is then used
// whatever the machine's font configuration says about "courier".
QFont CourierFont();

// The family the font is expected to resolve to.
constexpr const char* CourierSubstitute = "Liberation Mono";
