#pragma once

#include <QString>

// The program's title: the main window's caption, and the caption of the
// error box, which shows the application's name.
inline QString ApplicationTitle() { return QStringLiteral("Velmora 2009 Beta"); }
