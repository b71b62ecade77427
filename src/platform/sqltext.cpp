/*
 * Builds the few pieces of SQL text that cannot be bound as parameters. It quotes literals,
 * escapes LIKE patterns with a backslash that matches likeEscapeClause, checks identifiers against
 * a character rule and an optional allow-list, and splits a script into statements with a single
 * left-to-right scan that is aware of quotes and comments.
 */
#include "platform/sqltext.h"

#include <stdexcept>

namespace sqltext {

QString quoteLiteral(const QString &value)
{
    QString s = value;
    // For example O'Brien becomes 'O''Brien'.
    s.replace(u'\'', QLatin1String("''"));
    return u'\'' + s + u'\'';
}

QString escapeLike(const QString &value)
{
    QString out;
    out.reserve(value.size() + 4);
    for (const QChar c : value) {
        // For example "50%_a" becomes "50\%\_a". The backslash is escaped as well, so a literal
        // backslash cannot escape the next character.
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

QString likeEscapeClause()
{
    return QStringLiteral(" ESCAPE '\\'");
}

QString likeContains(const QString &value)
{
    return u'%' + escapeLike(value) + u'%';
}

QString likeStartsWith(const QString &value)
{
    return escapeLike(value) + u'%';
}

bool isIdentifier(const QString &name)
{
    if (name.isEmpty() || name.size() > 63)
        return false;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // Only ASCII letters and underscores count as letters, so any non-ASCII name fails. A
        // digit is allowed anywhere except first: "a1" passes and "1a" does not.
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!(letter || (digit && i > 0)))
            return false;
    }
    return true;
}

QString checkIdentifier(const QString &name, const QStringList &allowed)
{
    if (!isIdentifier(name))
        throw std::invalid_argument(QString(QStringLiteral("invalid SQL identifier: ") + name).toStdString());
    // The allow-list is matched without regard to case, but the name is returned exactly as given.
    // An empty list skips this check.
    if (!allowed.isEmpty() && !allowed.contains(name, Qt::CaseInsensitive))
        throw std::invalid_argument(QString(QStringLiteral("SQL identifier not allowed here: ") + name).toStdString());
    return name;
}

QStringList splitStatements(const QString &script)
{
    QStringList out;
    QString cur;
    const int n = script.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"') {
            // Quoted text runs to the matching quote; a doubled quote stays inside.
            cur += c;
            ++i;
            while (i < n) {
                cur += script[i];
                if (script[i] == c) {
                    if (i + 1 < n && script[i + 1] == c) {
                        cur += script[++i];
                    } else {
                        break;
                    }
                }
                ++i;
            }
            continue;
        }
        // A line comment is dropped up to the newline, and the newline itself is kept.
        if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            while (i < n && script[i] != u'\n')
                ++i;
            cur += u'\n';
            continue;
        }
        // The extra ++i below steps past the closing '/'. A block comment becomes one space, so
        // the words on either side stay apart.
        if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            i += 2;
            while (i + 1 < n && !(script[i] == u'*' && script[i + 1] == u'/'))
                ++i;
            ++i;
            cur += u' ';
            continue;
        }
        if (c == u'$' && i + 1 < n && script[i + 1] == u'$') {
            // PostgreSQL dollar-quoted body: copied whole.
            const int end = script.indexOf(QLatin1String("$$"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            cur += script.mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        // For example "a;;b -- x;\n" gives ["a", "b"]. The empty piece between the two semicolons
        // is skipped, and the semicolon inside the comment never reaches this branch.
        if (c == u';') {
            if (!cur.trimmed().isEmpty())
                out << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

} // namespace sqltext
