#pragma once

#include <QtCore/QString>

// A small ini reader and writer of our own: QSettings would escape the
// Chinese section and keys. Sections and keys compare without regard to case;
// a write changes only the one line it concerns and keeps every other line,
// comment, key order and the file's line ends as they stand. Files are UTF-8.

// The stored text, empty when the file, section or key is missing.
QString ReadIniString(const QString &file, const QString &section, const QString &key);

// Writes Value when it differs from the stored text; returns whether the file
// was written. Throws std::runtime_error when the file cannot be written.
bool WriteIniString(const QString &file, const QString &section, const QString &key, const QString &value);
