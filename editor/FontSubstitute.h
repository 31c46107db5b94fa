#pragma once

#include <QString>

// Makes family resolve to a Liberation face (e.g. "Liberation Mono"), loaded
// from the fonts-liberation package's files and named as family's substitute
// inside the program, so text keeps its metrics whatever the machine's font
// configuration says about family. Doing it again for a family does nothing.
void SubstituteLiberation(const QString& family, const QString& liberationFamily);
