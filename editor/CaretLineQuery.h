#pragma once

#include <QVariant>
#include <string_view>

#include "TextEncoding.h"

// The input method's questions about the text around the caret, answered
// from the caret line's bytes. The text it gets is a stretch of that line
// around the caret, so a question costs the same on a line of megabytes as
// on a short one; positions count UTF-16 units from the stretch's start.
//
// caret and anchor are byte offsets in line, cut to it by the caller's
// rules: an anchor on an earlier line is 0, on a later one the line's size.
// Returns nothing for a question about anything else.
QVariant CaretLineAnswer(Qt::InputMethodQuery query, std::string_view line, int caret, int anchor,
                         TTextEncoding encoding);
