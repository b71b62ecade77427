/*
 * Turns the catalogue text files into rows checked against the schema, then inserts them into an
 * account-set database. Parser walks a file line by line. A line "[Table]" or "[Table: col=value,
 * col=#]" opens a section, and each section holds either one record of "Column: value" lines or a
 * "|" table whose first line names the columns. Each finished row merges in the header's fixed and
 * numbered values, converts text to the column kinds, fills derived columns and checks non-null
 * columns. readCatalogue decodes the files as UTF-8. loadCatalogueRows sorts the rows so
 * referenced tables come first and inserts them in one transaction, reporting a refused row by its
 * file and line.
 */
#include "accountdb/cataloguefiles.h"

#include "accountdb/schema.h"
#include "platform/database.h"
#include "platform/decimal.h"
#include "platform/sqltext.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QStringDecoder>

#include <algorithm>
#include <functional>
#include <optional>

namespace accountdb {

// The text reads "file:line: message"; the line part is left out when line is 0 or less, which
// readCatalogue uses for whole-file errors.
CatalogueError::CatalogueError(const QString &file, int line, const QString &message)
    : std::runtime_error(QString(file + (line > 0 ? u':' + QString::number(line) : QString())
                                 + QStringLiteral(": ") + message)
                             .toStdString()),
      m_file(file), m_line(line), m_message(message)
{
}

// Case-insensitive linear search where the first match wins; a missing column and an explicit null
// both come back as a null QVariant.
QVariant CatalogueRow::value(const QString &column) const
{
    for (const auto &v : values)
        if (v.first.compare(column, Qt::CaseInsensitive) == 0)
            return v.second;
    return {};
}

namespace {

// Columns that take another column's value when a file leaves them out: the
// account set's own grid settings start as the delivered ones.
struct DerivedColumn
{
    const char *table;
    const char *column;
    const char *from;
};
// Applied in addRow only to rows of the named table: when the target column is null and the source
// column is not, the target takes the source's converted value.
constexpr DerivedColumn derivedColumns[] = {
    {"XTSqlField", "CClientName", "SqCFieldName"},
    {"XTSqlField", "ClientWidth", "FieldWidth"},
    {"XTSqlField", "ClientVisibleFlag", "VisibleFlag"},
};

// A value as written in a file: null, or a text still to be converted.
struct Raw
{
    // nullopt stands for SQL NULL, while an empty QString is an empty text, so the two stay
    // distinct through conversion.
    std::optional<QString> text;
    int line = 0;
};

// A blank cell gives null, and exactly two double quotes give empty text; anything else gives the
// trimmed text, so "  abc " gives "abc" and "\"x\"" keeps its quotes.
Raw rawValue(const QString &written, int line)
{
    const QString t = written.trimmed();
    if (t.isEmpty())
        return {std::nullopt, line};
    if (t == QLatin1String("\"\""))
        return {QString(), line};
    return {t, line};
}

// One Parser reads one file: m_rows accumulates across sections, and the m_table…m_rowNumber
// fields describe only the section being read.
class Parser
{
public:
    Parser(const QString &file, const schema::Schema &schema, const QString &folder)
        : m_file(file), m_schema(schema), m_folder(folder)
    {
    }

    // Lines are split on '\n' with a trailing '\r' dropped, so CRLF files parse the same, and a
    // leading byte-order mark is removed. Line numbers in errors are the index plus one.
    QList<CatalogueRow> parse(const QString &text)
    {
        QStringList lines = text.split(u'\n');
        for (QString &l : lines)
            if (l.endsWith(u'\r'))
                l.chop(1);
        if (!lines.isEmpty() && lines.first().startsWith(QChar(0xFEFF)))
            lines.first().remove(0, 1);

        for (int i = 0; i < lines.size(); ++i) {
            const QString &line = lines.at(i);
            const int no = i + 1;
            const QString trimmed = line.trimmed();
            // Blank and '#' lines are skipped anywhere, including between table rows; lines inside
            // an indented block never reach here because recordLine consumes them.
            if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
                continue;
            // A section header must start in the first column; the previous section is closed
            // first so its record row is emitted before the state is reset.
            if (line.startsWith(u'[')) {
                finishSection();
                beginSection(line, no);
                continue;
            }
            if (!m_table)
                fail(no, QStringLiteral("此行不在任何段落中，段落以“[表名]”开始"));
            // An indented line that reaches the loop was not taken by a preceding "Column:" block,
            // so it belongs to nothing.
            if (line.at(0).isSpace())
                fail(no, QStringLiteral("缩进的行只能跟在值为空的“列名:”之后"));
            if (line.startsWith(u'|')) {
                tableLine(line, no);
                continue;
            }
            // recordLine returns the index of the last line it consumed, and the loop's ++i
            // continues after it.
            i = recordLine(lines, i);
        }
        finishSection();
        return m_rows;
    }

private:
    [[noreturn]] void fail(int line, const QString &message) const { throw CatalogueError(m_file, line, message); }

    // Rows carry the schema's c.name from here on, not the spelling found in the file.
    const schema::Column &column(const QString &name, int line) const
    {
        const schema::Column *c = m_table->column(name);
        if (!c)
            fail(line, QStringLiteral("表 %1 没有列 %2").arg(m_table->name, name));
        return *c;
    }

    void beginSection(const QString &line, int no)
    {
        // Anything after the first ']' is an error. Because the assignments are split on every
        // comma, a header value cannot contain a comma.
        const int close = line.indexOf(u']');
        if (close < 0 || !line.mid(close + 1).trimmed().isEmpty())
            fail(no, QStringLiteral("段落头应写成“[表名]”或“[表名: 列=值, ...]”"));
        const QString inner = line.mid(1, close - 1);
        const int colon = inner.indexOf(u':');
        const QString tableName = (colon < 0 ? inner : inner.left(colon)).trimmed();
        m_table = m_schema.find(tableName);
        if (!m_table)
            fail(no, QStringLiteral("没有表 %1").arg(tableName));
        // All per-section state is reset, so fixed values, numbering and the table header never
        // leak into the next section.
        m_sectionLine = no;
        m_fixed.clear();
        m_numbered.clear();
        m_record.clear();
        m_header.clear();
        m_rowNumber = 0;
        m_kind = Kind::None;
        if (colon < 0)
            return;
        const QStringList assignments = inner.mid(colon + 1).split(u',', Qt::SkipEmptyParts);
        for (const QString &a : assignments) {
            const int eq = a.indexOf(u'=');
            if (eq < 0)
                fail(no, QStringLiteral("段落头的“%1”应写成“列=值”").arg(a.trimmed()));
            const schema::Column &c = column(a.left(eq).trimmed(), no);
            const QString value = a.mid(eq + 1).trimmed();
            // "=#" numbers the rows of the section 1, 2, 3… in that column (see addRow); any other
            // value becomes a fixed value added to every row.
            if (value == QLatin1String("#")) {
                if (c.kind != schema::ColumnKind::Integer && c.kind != schema::ColumnKind::BigInt)
                    fail(no, QStringLiteral("只有整数列可以用 # 编号：%1").arg(c.name));
                m_numbered = c.name;
            } else {
                m_fixed.append({c.name, rawValue(value, no)});
            }
        }
    }

    // The first body line decides the kind of the section, and setKind rejects a later line of the
    // other kind.
    enum class Kind { None, Record, Table };

    void setKind(Kind k, int no)
    {
        if (m_kind != Kind::None && m_kind != k)
            fail(no, QStringLiteral("一个段落只能是一条“列: 值”记录或一张“|”表格，不能两者都有"));
        m_kind = k;
    }

    // "Column: value", or "Column:" followed by an indented block.
    int recordLine(const QStringList &lines, int i)
    {
        // Only the first colon splits, so a value may contain colons. A value on the same line
        // goes through rawValue; otherwise the following empty or indented lines form a block
        // value.
        const QString &line = lines.at(i);
        const int no = i + 1;
        setKind(Kind::Record, no);
        const int colon = line.indexOf(u':');
        if (colon < 0)
            fail(no, QStringLiteral("应写成“列名: 值”"));
        const schema::Column &c = column(line.left(colon).trimmed(), no);
        for (const auto &v : std::as_const(m_record))
            if (v.first == c.name)
                fail(no, QStringLiteral("列 %1 写了两次").arg(c.name));
        const QString rest = line.mid(colon + 1);
        if (!rest.trimmed().isEmpty()) {
            m_record.append({c.name, rawValue(rest, no)});
            return i;
        }
        int end = i + 1;
        // The block runs over the lines that are empty or start with whitespace; trailing blank
        // lines are then dropped, and they stay for the main loop to skip.
        while (end < lines.size() && (lines.at(end).isEmpty() || lines.at(end).at(0).isSpace()))
            ++end;
        int last = end - 1;
        while (last > i && lines.at(last).trimmed().isEmpty())
            --last;
        // "Column:" with no non-blank indented line after it gives null.
        if (last == i) {
            m_record.append({c.name, Raw{std::nullopt, no}});
            return i;
        }
        QString indent;
        bool first = true;
        // The common leading whitespace is computed character by character over the non-blank
        // lines. For example, "␣␣a" and "␣␣␣␣b" share "␣␣" and give "a\n␣␣b"; blank inner lines
        // become empty lines.
        for (int k = i + 1; k <= last; ++k) {
            const QString &l = lines.at(k);
            if (l.trimmed().isEmpty())
                continue;
            int n = 0;
            while (n < l.size() && l.at(n).isSpace())
                ++n;
            const QString lead = l.left(n);
            if (first) {
                indent = lead;
                first = false;
            } else {
                int common = 0;
                while (common < indent.size() && common < lead.size() && indent.at(common) == lead.at(common))
                    ++common;
                indent.truncate(common);
            }
        }
        QStringList block;
        for (int k = i + 1; k <= last; ++k) {
            const QString &l = lines.at(k);
            block << (l.trimmed().isEmpty() ? QString() : l.mid(indent.size()));
        }
        // A block is neither trimmed nor passed through rawValue, so two double quotes inside a
        // block stay literal text.
        m_record.append({c.name, Raw{block.join(u'\n'), no}});
        return last;
    }

    // The scan starts after the leading '|'. A backslash escapes only '|' or '\', and other
    // backslashes stay as written. Text after the last '|' is kept only if it is not blank, so
    // "|a|b\|c|" gives ["a", "b|c"] and "|a||" gives ["a", ""], whose empty cell later becomes
    // null.
    static QStringList splitCells(const QString &line)
    {
        QStringList cells;
        QString cell;
        for (int k = 1; k < line.size(); ++k) {
            const QChar ch = line.at(k);
            if (ch == u'\\' && k + 1 < line.size() && (line.at(k + 1) == u'|' || line.at(k + 1) == u'\\')) {
                cell += line.at(++k);
            } else if (ch == u'|') {
                cells << cell;
                cell.clear();
            } else {
                cell += ch;
            }
        }
        if (!cell.trimmed().isEmpty())
            cells << cell;
        return cells;
    }

    void tableLine(const QString &line, int no)
    {
        setKind(Kind::Table, no);
        const QStringList cells = splitCells(line);
        // The first '|' line of a section is the column header; every later line must have exactly
        // as many cells.
        if (m_header.isEmpty()) {
            for (const QString &name : cells) {
                const schema::Column &c = column(name.trimmed(), no);
                if (m_header.contains(c.name))
                    fail(no, QStringLiteral("列 %1 写了两次").arg(c.name));
                m_header << c.name;
            }
            if (m_header.isEmpty())
                fail(no, QStringLiteral("表格的第一行应列出列名"));
            return;
        }
        if (cells.size() != m_header.size())
            fail(no, QStringLiteral("这一行有 %1 格，表头有 %2 列").arg(cells.size()).arg(m_header.size()));
        QList<QPair<QString, Raw>> values;
        for (int k = 0; k < cells.size(); ++k)
            values.append({m_header.at(k), rawValue(cells.at(k), no)});
        addRow(values, no);
    }

    // A record section yields its single row at the section's header line. A section with no body
    // but with fixed header values yields one row of those values. Table rows were already added
    // line by line, so a table with only a header yields none.
    void finishSection()
    {
        if (!m_table)
            return;
        if (m_kind == Kind::Record)
            addRow(m_record, m_sectionLine);
        else if (m_kind == Kind::None && !m_fixed.isEmpty())
            addRow({}, m_sectionLine);
        m_table = nullptr;
    }

    // m_rowNumber counts the rows of the section from 1 and feeds the '#' column. A body value for
    // a column that the header already fixes or numbers is an error reported at the body's line.
    void addRow(QList<QPair<QString, Raw>> values, int no)
    {
        ++m_rowNumber;
        for (const auto &f : std::as_const(m_fixed)) {
            for (const auto &v : std::as_const(values))
                if (v.first == f.first)
                    fail(v.second.line, QStringLiteral("列 %1 已在段落头中给出").arg(f.first));
            values.append(f);
        }
        if (!m_numbered.isEmpty()) {
            for (const auto &v : std::as_const(values))
                if (v.first == m_numbered)
                    fail(v.second.line, QStringLiteral("列 %1 已在段落头中编号").arg(m_numbered));
            values.append({m_numbered, Raw{QString::number(m_rowNumber), no}});
        }

        CatalogueRow row;
        row.table = m_table->name;
        row.file = m_file;
        row.line = no;
        for (const auto &v : std::as_const(values)) {
            // Conversion happens only after merging, so header values are checked against their
            // column kinds just like body values.
            if (v.second.text)
                row.values.append({v.first, convert(column(v.first, v.second.line), *v.second.text, v.second.line)});
            else
                row.values.append({v.first, QVariant()});
        }
        for (const DerivedColumn &d : derivedColumns) {
            if (m_table->name.compare(QLatin1String(d.table), Qt::CaseInsensitive) != 0)
                continue;
            const QString target = QString::fromLatin1(d.column);
            if (!row.value(target).isNull())
                continue;
            const QVariant from = row.value(QString::fromLatin1(d.from));
            if (from.isNull())
                continue;
            // An explicit null entry for the target is removed before the derived value is
            // appended, so the INSERT never names a column twice.
            row.values.removeIf([&](const auto &v) { return v.first.compare(target, Qt::CaseInsensitive) == 0; });
            row.values.append({target, from});
        }
        for (const schema::Column &c : m_table->columns) {
            // Identity columns and columns with a default are skipped because the database fills
            // them; every other NOT NULL column must have a value by now.
            if (!c.notNull || c.identity || c.defaultNow || !c.defaultSql.isEmpty())
                continue;
            if (row.value(c.name).isNull())
                fail(no, QStringLiteral("表 %1 的列 %2 不能为空").arg(m_table->name, c.name));
        }
        m_rows.append(row);
    }

    // Integer accepts the 32-bit range and BigInt any qint64, and both return qint64; a flag must
    // be exactly "0" or "1". A date must be 10 characters of YYYY-MM-DD; a date-time may also be a
    // bare date. Text length is counted in QChar units.
    QVariant convert(const schema::Column &c, const QString &text, int line) const
    {
        using K = schema::ColumnKind;
        auto bad = [&](const QString &what) {
            fail(line, QStringLiteral("列 %1 的值“%2”不是%3").arg(c.name, text, what));
        };
        switch (c.kind) {
        case K::Integer:
        case K::BigInt: {
            bool ok = false;
            const qint64 v = text.toLongLong(&ok);
            if (!ok || (c.kind == K::Integer && (v < INT_MIN || v > INT_MAX)))
                bad(QStringLiteral("整数"));
            return v;
        }
        case K::Flag:
            if (text != QLatin1String("0") && text != QLatin1String("1"))
                bad(QStringLiteral("标志（0 或 1）"));
            return qint64(text == QLatin1String("1"));
        case K::Decimal: {
            const auto d = Decimal::parse(text);
            if (!d)
                bad(QStringLiteral("数值"));
            return QVariant::fromValue(*d);
        }
        case K::Date:
            if (!QDate::fromString(text, Qt::ISODate).isValid() || text.size() != 10)
                bad(QStringLiteral("日期（YYYY-MM-DD）"));
            return text;
        case K::DateTime:
            if (!QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid()
                && !(text.size() == 10 && QDate::fromString(text, Qt::ISODate).isValid()))
                bad(QStringLiteral("时间（YYYY-MM-DD HH:MM:SS）"));
            return text;
        case K::Text:
            if (c.length > 0 && text.size() > c.length)
                fail(line, QStringLiteral("列 %1 的值超过 %2 个字符").arg(c.name).arg(c.length));
            return text;
        case K::Memo:
            return text;
        case K::Blob:
            // "@name" reads that file from the catalogue's folder. A binary value without '@', or
            // a parser without a folder, falls through to the failure below.
            if (text.startsWith(u'@') && !m_folder.isEmpty()) {
                QFile f(QDir(m_folder).filePath(text.mid(1)));
                if (!f.open(QIODevice::ReadOnly))
                    fail(line, QStringLiteral("列 %1 的文件 %2 无法读取").arg(c.name, text.mid(1)));
                return f.readAll();
            }
            break;
        }
        fail(line, QStringLiteral("列 %1 是二进制列，目录文件不能写入").arg(c.name));
    }

    QString m_file;
    const schema::Schema &m_schema;
    QString m_folder;
    QList<CatalogueRow> m_rows;

    // Null outside a section; parse rejects body lines while it is null, and finishSection sets it
    // back to null.
    const schema::Table *m_table = nullptr;
    int m_sectionLine = 0;
    Kind m_kind = Kind::None;
    QList<QPair<QString, Raw>> m_fixed;
    QString m_numbered;
    QList<QPair<QString, Raw>> m_record;
    QStringList m_header;
    int m_rowNumber = 0;
};

// How far down the reference chain a table sits, so parents are written first.
int tableRank(const schema::Schema &s, const QString &table, QHash<QString, int> &memo)
{
    // Names are memoised in lower case. Seeding 0 before recursing ends cycles: in A→B→A the inner
    // visit of A returns 0. Self-references are ignored, and tables unknown to the schema rank 0.
    // For C→B→A the ranks are A 0, B 1, C 2.
    const QString key = table.toLower();
    if (auto it = memo.constFind(key); it != memo.constEnd())
        return *it;
    memo.insert(key, 0); // guards against cycles
    int rank = 0;
    if (const schema::Table *t = s.find(table))
        for (const schema::ForeignKey &fk : t->foreignKeys)
            if (fk.refTable.compare(table, Qt::CaseInsensitive) != 0)
                rank = std::max(rank, tableRank(s, fk.refTable, memo) + 1);
    memo.insert(key, rank);
    return rank;
}

QString displayName(const QString &path)
{
    // Resource paths such as ":/catalogue/x.txt" appear in errors as "catalogue/x.txt".
    return path.startsWith(QLatin1String(":/")) ? path.mid(2) : path;
}

} // namespace

QList<CatalogueRow> parseCatalogue(const QString &fileName, const QString &text, const schema::Schema &schema,
                                   const QString &folder)
{
    return Parser(fileName, schema, folder).parse(text);
}

} // namespace accountdb

static void initCatalogueResources()
{
    // Q_INIT_RESOURCE has to be used outside any namespace, so it sits in this file-level function
    // between the two accountdb blocks.
    Q_INIT_RESOURCE(accountdb_catalogue);
}

namespace accountdb {

QStringList catalogueFiles()
{
    initCatalogueResources();
    const QDir dir(QStringLiteral(":/catalogue"));
    QStringList files;
    // Only "*.txt" files count, sorted by name, so rows come out in file-name order.
    for (const QString &name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

// Files are read in the given order and the first failure throws. Undecodable UTF-8 is a
// whole-file error. Blob paths resolve against the file's own directory, which for embedded files
// is ":/catalogue".
QList<CatalogueRow> readCatalogue(const QStringList &files)
{
    QList<CatalogueRow> rows;
    for (const QString &path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw CatalogueError(displayName(path), 0, QStringLiteral("无法读取：") + f.errorString());
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(f.readAll());
        if (utf8.hasError())
            throw CatalogueError(displayName(path), 0, QStringLiteral("不是 UTF-8 文本"));
        rows += parseCatalogue(displayName(path), text, schema::accountSchema(), QFileInfo(path).path());
    }
    return rows;
}

int loadCatalogueRows(Database &db, const QList<CatalogueRow> &rows)
{
    const schema::Schema &s = schema::accountSchema();
    QHash<QString, int> ranks;
    // ordered points into rows, so rows must outlive the loop. stable_sort keeps the file order
    // within a rank and shares one memo for all comparisons.
    QList<const CatalogueRow *> ordered;
    ordered.reserve(rows.size());
    for (const CatalogueRow &r : rows)
        ordered << &r;
    std::stable_sort(ordered.begin(), ordered.end(), [&](const CatalogueRow *a, const CatalogueRow *b) {
        return tableRank(s, a->table, ranks) < tableRank(s, b->table, ranks);
    });

    Transaction t(db);
    for (const CatalogueRow *r : std::as_const(ordered)) {
        QStringList names;
        QStringList marks;
        // Each value is bound under its column name, so a row's INSERT lists exactly the columns
        // its file gave.
        Params params;
        for (const auto &v : r->values) {
            names << sqltext::checkIdentifier(v.first);
            marks << u':' + v.first;
            params.append({v.first, v.second});
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(sqltext::checkIdentifier(r->table), names.join(QStringLiteral(", ")),
                                     marks.join(QStringLiteral(", ")));
        try {
            db.exec(sql, params);
        } catch (const DbError &e) {
            throw CatalogueError(r->file, r->line,
                                 QStringLiteral("表 %1 的这一行无法写入：%2").arg(r->table, e.message()));
        }
    }
    // Commit is reached only when every insert has succeeded; the return value counts all rows
    // inserted.
    t.commit();
    return int(ordered.size());
}

int loadCatalogue(Database &db, const QStringList &files)
{
    return loadCatalogueRows(db, readCatalogue(files));
}

} // namespace accountdb
