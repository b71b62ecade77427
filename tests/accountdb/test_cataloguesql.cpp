/*
 * Runs every SQL text of the embedded catalogue on the test's engine. The catalogue is loaded
 * first so that its XTSqlField rows can be queried. Each XTSqlData text has its placeholder made
 * true, is prepared, and is executed with every parameter bound to null. It must then return every
 * column that its field rows name.
 */
#include "accountdb/cataloguefiles.h"

#include "support/dbtest.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

namespace {

// Every SQL text of the catalogue runs on both engines and delivers the
// columns its grid rows name.
class CatalogueSqlTest : public testsupport::AccountDbTest
{
};

// Named parameters of a text (":Name", not the "::" of a cast), bound as null.
Params nullParameters(const QString &sql)
{
    // The lookbehind rejects a colon that follows another colon or a word character, so "x::int"
    // yields nothing while " :Name" yields Name.
    static const QRegularExpression re(QStringLiteral("(?<![:\\w]):([A-Za-z_]\\w*)"));
    Params params;
    QSet<QString> seen;
    for (const auto &m : re.globalMatch(sql)) {
        const QString name = m.captured(1);
        // Repeated names are compared without case; the first spelling is kept and bound once.
        if (!seen.contains(name.toLower())) {
            seen.insert(name.toLower());
            params.append({name, QVariant()});
        }
    }
    return params;
}

TEST_P(CatalogueSqlTest, EveryTextPreparesAndDeliversItsColumns)
{
    const auto rows = accountdb::readCatalogue();
    accountdb::loadCatalogueRows(db(), rows);

    int checked = 0;
    for (const accountdb::CatalogueRow &r : rows) {
        if (r.table != QLatin1String("XTSqlData") || r.value(QStringLiteral("DataSql")).isNull())
            continue;
        const QString dataNo = r.value(QStringLiteral("DataNo")).toString();
        SCOPED_TRACE(QStringLiteral("%1:%2 %3").arg(r.file).arg(r.line).arg(dataNo).toStdString());
        QString sql = r.value(QStringLiteral("DataSql")).toString();
        // %s stands in a WHERE clause; 1=1 makes the text valid and keeps every row.
        sql.replace(QStringLiteral("%s"), QStringLiteral("1=1"));
        try {
            db().prepareOnly(sql);
            SqlCursor c = db().query(sql, nullParameters(sql));
            // Steps once so the statement really runs before its result columns are looked up.
            c.next();
            auto fields = db().query(QStringLiteral("SELECT SqFieldName FROM XTSqlField WHERE DataNo = :n ORDER BY SerialNo"),
                                     {{QStringLiteral("n"), dataNo}});
            while (fields.next()) {
                const QString name = fields.value(0).toString();
                // A columnIndex below 0 means the named column is missing from the result.
                EXPECT_GE(c.columnIndex(name), 0) << "column " << name.toStdString() << " is not in the result";
            }
        } catch (const DbError &e) {
            ADD_FAILURE() << e.message().toStdString();
        }
        ++checked;
    }
    // Guards against a loop that skipped every row.
    EXPECT_GT(checked, 0);
}

JY_BOTH_ENGINES(CatalogueSqlTest);

} // namespace
