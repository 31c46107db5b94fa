#pragma once

#include <QFile>
#include <QString>
#include <string>

// A file name as the core takes it: the bytes the file system uses.
inline std::string LocalName(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}
