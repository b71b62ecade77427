#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// The only places where text meets SQL outside bound parameters.
namespace sqltext {

// 'text' with every single quote doubled; the one quoting routine of the program.
QString quoteLiteral(const QString &value);

// A LIKE pattern that matches `value` literally: %, _ and the escape character
// are escaped with a backslash; use it with likeEscapeClause().
QString escapeLike(const QString &value);
// " ESCAPE '\'" to put after a LIKE whose pattern went through escapeLike().
QString likeEscapeClause();
// Patterns for "contains", "starts with" and "ends with", already escaped.
QString likeContains(const QString &value);
QString likeStartsWith(const QString &value);

// Letters, digits and underscores, not starting with a digit, up to 63 characters.
bool isIdentifier(const QString &name);
// Returns `name` when it is an identifier (and, if `allowed` is not empty, one
// of them, without regard to case); throws std::invalid_argument otherwise.
QString checkIdentifier(const QString &name, const QStringList &allowed = {});

// Splits a script into statements at semicolons outside quotes and comments.
QStringList splitStatements(const QString &script);

} // namespace sqltext
