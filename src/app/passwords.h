#pragma once

#include <QtCore/QString>

// Operator passwords are stored as salted hashes ("$jy1$<salt>$<hash>", hex)
// and compared here, never by the database. An empty stored value means the
// operator has no password: only empty input matches it.
QString HashPassword(const QString &plain);
bool VerifyPassword(const QString &plain, const QString &stored);
