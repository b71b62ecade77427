/*
 * Reads the SQL catalogue and writes data sets back through generated inserts. GetModuleSQL and
 * OpenSqlFields match XTSqlData and XTSqlField keys without regard to case, show failures in the
 * admin error box and return false instead of throwing; GetKeyFieldName builds on OpenSqlFields.
 * MakeInsertSQL derives an insert with named placeholders from a table's columns. ExecInsertBatch
 * binds those placeholders to the data set's fields of the same names, row by row. Each routine
 * also has an overload on the shared connection.
 */
#include "app/catalogue.h"

#include "accountdb/schema.h"
#include "app/datasetutils.h"
#include "app/dmfm.h"
#include "platform/database.h"
#include "platform/dataset.h"
#include "platform/dialect.h"
#include "platform/services.h"
#include "platform/sqltext.h"

#include <QtCore/QRegularExpression>

namespace {

const QString NoSql = QStringLiteral("该模块没有SQL语句！");
const QString AccessFailed = QStringLiteral("存取数据库错误！");
const QString NoKey = QStringLiteral("该模块的SQL语句没有设置主键！");

// The catalogue's failures show in the error box (error icon, OK).
void showCatalogueError(const QString &text)
{
    ShowAdminError(text);
}

// Every catalogue lookup binds its key as :no, the placeholder name that dialect::ciEquals is
// given in the queries below.
Params keyParam(const QString &dataNo)
{
    return {{QStringLiteral("no"), dataNo}};
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

bool GetModuleSQL(Database &db, const QString &dataNo, QString &sql)
{
    try {
        SqlCursor c = db.query(QStringLiteral("SELECT DataSql FROM XTSqlData WHERE ")
                                   + dialect::ciEquals(QStringLiteral("DataNo"), QStringLiteral(":no")),
                               keyParam(dataNo));
        // Only the first matching row is read. No row at all is reported as a missing module, not
        // as an access failure.
        if (!c.next()) {
            showCatalogueError(NoSql);
            return false;
        }
        sql = c.value(0).toString();
        return true;
    } catch (const DbError &) {
        showCatalogueError(AccessFailed);
        return false;
    }
}

bool OpenSqlFields(Database &db, const QString &dataNo, DataSet &dataSet)
{
    try {
        dataSet.open(db,
                     QStringLiteral("SELECT * FROM XTSqlField WHERE ")
                         + dialect::ciEquals(QStringLiteral("DataNo"), QStringLiteral(":no"))
                         + QStringLiteral(" ORDER BY SerialNo"),
                     keyParam(dataNo));
    } catch (const DbError &) {
        showCatalogueError(AccessFailed);
        return false;
    }
    if (dataSet.isEmpty()) {
        showCatalogueError(NoSql);
        return false;
    }
    return true;
}

QString GetKeyFieldName(Database &db, const QString &dataNo)
{
    DataSet fields;
    OpenSqlFields(db, dataNo, fields);
    // When OpenSqlFields failed it has already shown its own message, and the missing-key message
    // below then follows it. locate finds the first row whose KeyFlag is 1.
    if (fields.isActive() && fields.locate(QStringLiteral("KeyFlag"), {1}))
        return fields.field(QStringLiteral("SqFieldName")).asString();
    showCatalogueError(NoKey);
    return {};
}

QString MakeInsertSQL(Database &db, const QString &table, const DataSet &dataSet)
{
    // WHERE 1 = 0 returns no rows but still reports the table's columns in table order.
    SqlCursor c = db.query(QStringLiteral("SELECT * FROM ") + sqltext::checkIdentifier(table)
                           + QStringLiteral(" WHERE 1 = 0"));
    // PostgreSQL reports names in lower case; the schema keeps their spelling.
    const schema::Table *known = schema::accountSchema().find(table);
    QStringList columns;
    for (int i = 0; i < c.columnCount(); ++i) {
        // Example: driver names a, b and c, schema spellings A, B and C, and a data set holding A
        // and C give "insert into T(A,C) values(:A,:C)".
        const schema::Column *column = known ? known->column(c.columnName(i)) : nullptr;
        const QString name = column ? column->name : c.columnName(i);
        if (dataSet.fieldIndex(name) >= 0)
            columns << name;
    }
    if (columns.isEmpty())
        return {};
    return QStringLiteral("insert into %1(%2) values(:%3)")
        .arg(table, columns.join(u','), columns.join(QStringLiteral(",:")));
}

void ExecInsertBatch(Database &db, const QString &insertSql, DataSet &dataSet)
{
    if (insertSql.isEmpty() || dataSet.isEmpty())
        return;
    // Placeholders are searched only from values( onward, so the column list ahead of it is not
    // read as placeholders.
    const int values = insertSql.indexOf(QStringLiteral("values("), 0, Qt::CaseInsensitive);
    static const QRegularExpression placeholder(QStringLiteral(":(\\w+)"));
    QStringList names;
    QList<int> fields;
    for (const auto &m : placeholder.globalMatch(insertSql.mid(values))) {
        names << m.captured(1);
        // Each name is resolved once to a field index, so the row loop below reads fields by
        // position.
        fields << dataSet.field(m.captured(1)).index();
    }
    // Controls stay disabled while the cursor walks the rows and are enabled again when quiet
    // leaves scope, also when an insert throws.
    ControlsDisabled quiet(dataSet);
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
        Params params;
        for (int i = 0; i < names.size(); ++i)
            params.append({names.at(i), dataSet.field(fields.at(i)).value()});
        db.exec(insertSql, params);
    }
}

QString GetTableNameFromSQL(const QString &sql)
{
    // Lower-casing first lets FROM match in any case, and it is why the returned name is in lower
    // case.
    const QString s = sql.toLower();
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        // Quoted text is skipped to its closing quote, or to the end when it is unclosed. Example:
        // in select 'from' x from Orders the quoted word is passed over and orders is returned.
        if (c == u'\'' || c == u'"') {
            const int close = int(s.indexOf(c, i + 1));
            i = close < 0 ? n : close + 1;
            continue;
        }
        if (s.mid(i, 2) == QLatin1String("--")) {
            const int eol = int(s.indexOf(u'\n', i));
            i = eol < 0 ? n : eol + 1;
            continue;
        }
        if (s.mid(i, 2) == QLatin1String("/*")) {
            const int close = int(s.indexOf(QLatin1String("*/"), i + 2));
            i = close < 0 ? n : close + 2;
            continue;
        }
        if (isWordChar(c)) {
            int end = i;
            while (end < n && isWordChar(s.at(end)))
                ++end;
            // Only a whole word of exactly four letters counts, so fromdate is no match. The name
            // runs from the next non-space to a space, comma, semicolon or parenthesis.
            if (end - i == 4 && s.mid(i, 4) == QLatin1String("from")) {
                int start = end;
                while (start < n && s.at(start).isSpace())
                    ++start;
                int stop = start;
                while (stop < n && !s.at(stop).isSpace() && !QStringLiteral(",;()").contains(s.at(stop)))
                    ++stop;
                return s.mid(start, stop - start);
            }
            i = end;
            continue;
        }
        ++i;
    }
    return {};
}

void OpenBatchDataSet(Database &db, DataSet &dataSet, const QString &sql)
{
    if (dataSet.isActive())
        dataSet.close();
    // Closing first lets the same data set be reopened on a new statement.
    dataSet.open(db, sql);
}

bool GetModuleSQL(const QString &dataNo, QString &sql)
{
    return GetModuleSQL(sharedConnection(), dataNo, sql);
}

bool OpenSqlFields(const QString &dataNo, DataSet &dataSet)
{
    return OpenSqlFields(sharedConnection(), dataNo, dataSet);
}

QString GetKeyFieldName(const QString &dataNo)
{
    return GetKeyFieldName(sharedConnection(), dataNo);
}

QString MakeInsertSQL(const QString &table, const DataSet &dataSet)
{
    return MakeInsertSQL(sharedConnection(), table, dataSet);
}

void ExecInsertBatch(const QString &insertSql, DataSet &dataSet)
{
    ExecInsertBatch(sharedConnection(), insertSql, dataSet);
}

void OpenBatchDataSet(DataSet &dataSet, const QString &sql)
{
    OpenBatchDataSet(sharedConnection(), dataSet, sql);
}
