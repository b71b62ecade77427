/*
 * Reads and rewrites single values in an ini text file while keeping every other line unchanged.
 * load splits the file into lines and remembers its leading marker, its line-end style and whether
 * it ended with a line end. locate walks those lines once to find the section header, the key's
 * line and the section's last key line. ReadIniString takes the value after the first "=",
 * dropping blanks and one pair of enclosing quotes. WriteIniString edits the located line, inserts
 * a new one or appends a section, then joins the lines with the remembered end and replaces the
 * file as a whole through QSaveFile.
 */
#include "app/inifile.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QStringList>

#include <optional>
#include <stdexcept>

namespace {

// The file as lines without their ends, plus what is needed to write it back in the same form.
struct IniText
{
    QStringList lines;
    // Becomes "\r\n" when that pair appears anywhere, so a file with mixed ends is written back
    // with that one end throughout.
    QString eol = QStringLiteral("\n");
    bool bom = false;
    // True by default, so a missing or empty file gets a final line end when it is written.
    bool finalEol = true;
};

IniText load(const QString &file)
{
    IniText t;
    QFile f(file);
    // A missing or unreadable file yields no lines, which the write path treats as a file without
    // the section.
    if (!f.open(QIODevice::ReadOnly))
        return t;
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        t.bom = true;
        bytes.remove(0, 3);
    }
    // Without this return, an empty text would split into one empty line.
    if (bytes.isEmpty())
        return t;
    QString text = QString::fromUtf8(bytes);
    if (text.contains(QStringLiteral("\r\n")))
        t.eol = QStringLiteral("\r\n");
    t.finalEol = text.endsWith(u'\n');
    if (t.finalEol)
        text.chop(t.eol.size() == 2 && text.endsWith(QStringLiteral("\r\n")) ? 2 : 1);
    for (QString &line : text.split(u'\n')) {
        // Splitting on '\n' leaves the '\r' of each "\r\n" pair, which is removed here.
        if (line.endsWith(u'\r'))
            line.chop(1);
        t.lines << line;
    }
    return t;
}

std::optional<QString> sectionName(const QString &line)
{
    const QString s = line.trimmed();
    // Trimmed, a header starts with '[' and ends with ']'; "[ Main ]" gives the name "Main".
    if (s.startsWith(u'[') && s.endsWith(u']'))
        return s.mid(1, s.size() - 2).trimmed();
    return std::nullopt;
}

bool isComment(const QString &line)
{
    const QString s = line.trimmed();
    return s.startsWith(u';') || s.startsWith(u'#');
}

// A value is stored as it stands unless blanks at its ends or surrounding
// quotes would be lost on reading; then it is quoted.
QString storedForm(const QString &value)
{
    const bool edgeBlanks = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    const bool quoted = value.size() >= 2 && value.front() == u'"' && value.back() == u'"';
    return edgeBlanks || quoted ? u'"' + value + u'"' : value;
}

// Inverse of storedForm: a value that itself has enclosing quotes, "a" with its quotes, is stored
// with a second pair and read back with exactly one pair removed.
QString readValue(const QString &afterEquals)
{
    QString v = afterEquals.trimmed();
    if (v.size() >= 2 && v.front() == u'"' && v.back() == u'"')
        v = v.mid(1, v.size() - 2);
    return v;
}

struct Location
{
    int sectionLine = -1; // the section header, -1 when the section is missing
    int keyLine = -1;     // the key's line, -1 when the key is missing
    int lastLine = -1;    // the last key line of the section (or its header)
};

// Only the first section of that name is searched, and the next header ends the scan. Comments and
// blank lines never move lastLine, so a new key goes after the last key rather than after trailing
// comments. The first matching key wins; a line whose "=" is at position 0 is never a key.
Location locate(const IniText &t, const QString &section, const QString &key)
{
    Location loc;
    bool inSection = false;
    for (int i = 0; i < t.lines.size(); ++i) {
        const QString &line = t.lines[i];
        if (const auto name = sectionName(line)) {
            if (loc.sectionLine >= 0)
                break; // the first section of that name counts
            inSection = name->compare(section, Qt::CaseInsensitive) == 0;
            if (inSection)
                loc.sectionLine = loc.lastLine = i;
            continue;
        }
        if (!inSection || isComment(line) || line.trimmed().isEmpty())
            continue;
        loc.lastLine = i;
        const int eq = line.indexOf(u'=');
        if (eq > 0 && loc.keyLine < 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            loc.keyLine = i;
    }
    return loc;
}

} // namespace

QString ReadIniString(const QString &file, const QString &section, const QString &key)
{
    const IniText t = load(file);
    const Location loc = locate(t, section, key);
    // A missing file, section or key gives the same empty text as a key stored with an empty
    // value.
    if (loc.keyLine < 0)
        return {};
    const QString &line = t.lines[loc.keyLine];
    return readValue(line.mid(line.indexOf(u'=') + 1));
}

bool WriteIniString(const QString &file, const QString &section, const QString &key, const QString &value)
{
    IniText t = load(file);
    const Location loc = locate(t, section, key);
    const QString stored = storedForm(value);
    if (loc.keyLine >= 0) {
        QString &line = t.lines[loc.keyLine];
        const int eq = line.indexOf(u'=');
        // Compares the read-back value, so an unchanged value leaves the file untouched and
        // returns false.
        if (readValue(line.mid(eq + 1)) == value)
            return false;
        // Keep the key and the blanks after "=" as they were written.
        int start = eq + 1;
        while (start < line.size() && line[start].isSpace())
            ++start;
        // Everything after the old value is replaced as well: "k = old ; c" becomes "k = new".
        line = line.left(start) + stored;
    } else if (loc.sectionLine >= 0) {
        t.lines.insert(loc.lastLine + 1, key + u'=' + stored);
    } else {
        // A blank line separates the new section from earlier text unless the file already ends
        // with one.
        if (!t.lines.isEmpty() && !t.lines.last().trimmed().isEmpty())
            t.lines << QString();
        t.lines << u'[' + section + u']' << key + u'=' + stored;
        t.finalEol = true;
    }
    // The leading marker is written back only when the file had it.
    QByteArray bytes = t.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += t.lines.join(t.eol).toUtf8();
    if (t.finalEol)
        bytes += t.eol.toUtf8();
    QSaveFile out(file);
    // If any step fails, commit is not reached and QSaveFile discards its temporary file, so the
    // old file stays as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw std::runtime_error(QStringLiteral("无法写入文件：%1").arg(file).toStdString());
    return true;
}
