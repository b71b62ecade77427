/*
 * Checks the template backup files in JY_TEMPLATE_FOLDER by restoring each one into a new database
 * of the test's engine and inspecting it. restored() also compares each file's header with the
 * shipped version and the schema version; count() and column() are small query helpers. The empty
 * template must hold exactly the start-up rows and the whole catalogue, with no business data. The
 * sample template must hold a small, consistent set of master data.
 */
#include "accountdb/backupfile.h"
#include "accountdb/cataloguefiles.h"
#include "accountdb/templates.h"
#include "accountdb/versions.h"

#include "backupfixture.h"

#include <QtCore/QHash>

namespace {

// The templates the build made, restored as a new account set of the test's
// engine: what every new set starts with.
class TemplateTest : public testsupport::DbTest
{
protected:
    // Returns the restored database already open, owned by the caller. A header mismatch is
    // recorded as a failure, but the restore still goes ahead.
    std::unique_ptr<Database> restored(accountdb::TemplateKind kind)
    {
        const QString file = QDir(QStringLiteral(JY_TEMPLATE_FOLDER)).filePath(accountdb::templateFileName(kind));
        const backupfile::Header h = backupfile::readHeader(file);
        EXPECT_EQ(h.kind, backupfile::accountSetKind());
        EXPECT_EQ(h.version, accountdb::shippedVersion());
        EXPECT_EQ(h.schemaVersion, schema::accountSchema().version());
        const ConnectionSettings s = targets.make(engine());
        backupfile::restore(file, s);
        auto db = std::make_unique<Database>();
        db->open(s);
        return db;
    }
    // The table name is pasted into the SQL text, so only names given by the test go here.
    static int count(Database &db, const QString &table)
    {
        return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
    }
    // Collects the first column of every row as text, in the query's order.
    static QStringList column(Database &db, const QString &sql)
    {
        QStringList out;
        SqlCursor c = db.query(sql);
        while (c.next())
            out << c.value(0).toString();
        return out;
    }

    backuptest::Targets targets;
};

TEST_P(TemplateTest, TheEmptySetHoldsWhatTheProgramNeedsToStart)
{
    std::unique_ptr<Database> db = restored(accountdb::TemplateKind::Empty);

    // The administrator, without a password.
    SqlCursor admin = db->query(QStringLiteral("SELECT UserCode, UserName, Password, StopFlag FROM JBUser WHERE SystemFlag = 1"));
    ASSERT_TRUE(admin.next());
    EXPECT_EQ(admin.value(0).toString(), QStringLiteral("system"));
    EXPECT_EQ(admin.value(1).toString(), QStringLiteral("系统管理员"));
    EXPECT_TRUE(admin.value(2).toString().isEmpty());
    EXPECT_EQ(admin.value(3).toInt(), 0);
    // A second row would mean more than one system user; the count of JBUser below rules out any
    // other user as well.
    EXPECT_FALSE(admin.next());
    EXPECT_EQ(count(*db, QStringLiteral("JBUser")), 1);

    EXPECT_EQ(accountdb::accountVersion(*db), accountdb::shippedVersion());
    EXPECT_EQ(schema::Schema::installedVersion(*db), schema::accountSchema().version());
    // Exactly one settings row.
    EXPECT_EQ(count(*db, QStringLiteral("SCMrpSys")), 1);

    // The access right and the action right of each right-controlled action.
    EXPECT_EQ(column(*db, QStringLiteral("SELECT RightTypeNo FROM XTSysRight WHERE SysFlag = 1")), QStringList{QStringLiteral("001")});
    // The query has no ORDER BY, so the action names are sorted before they are compared.
    QStringList actions = column(*db, QStringLiteral("SELECT AsRightName FROM XTSysRight WHERE SysFlag = 0"));
    actions.sort();
    EXPECT_EQ(actions, (QStringList{QStringLiteral("bAdd"), QStringLiteral("bCheck"), QStringLiteral("bDelete"),
                                    QStringLiteral("bEdit"), QStringLiteral("bExcel"), QStringLiteral("bPrint"),
                                    QStringLiteral("bRed"), QStringLiteral("bUnCheck")}));

    // Every module group sits below its parent, and the home window's
    // navigation finds its groups and items by their codes.
    QHash<QString, QString> autoCodes;
    // All codes are gathered before any check, since a child may come back before its parent.
    SqlCursor g = db->query(QStringLiteral("SELECT GroupNo, ParentNo, AutoCode FROM XTModuleGroup"));
    QList<QStringList> groups;
    while (g.next()) {
        autoCodes.insert(g.value(0).toString(), g.value(2).toString());
        groups << QStringList{g.value(0).toString(), g.value(1).toString(), g.value(2).toString()};
    }
    for (const QStringList &row : groups) {
        // A top group, whose ParentNo is "0", has its own GroupNo as AutoCode. Any other group has
        // its parent's AutoCode followed by its own GroupNo, so parent 11110006 and group 11110041
        // give 1111000611110041.
        const QString expected = row[1] == QLatin1String("0") ? row[0] : autoCodes.value(row[1]) + row[0];
        EXPECT_EQ(row[2], expected) << row[0].toStdString();
    }
    // Codes the navigation looks up; each must be some group's AutoCode.
    for (const char *hint : {"11110006", "1111000611110041", "1111000711110010", "1111001111110038", "11110029",
                             "1111002511110054", "1111002211110024"})
        EXPECT_TRUE(autoCodes.values().contains(QString::fromLatin1(hint))) << hint;

    // Numbering rules of the documents, counters at 0.
    for (const char *bill : {"JHOrder", "CKJHCheck", "JHPay", "XSOrder", "CKXSCheck", "XSReceive", "SCOrder", "SCMPlan",
                             "MrpCal", "BOM", "WWOrder", "CKInitStore", "CKCheck", "GZKQOrder"})
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT OrderNo FROM JBBill WHERE BillName = :b"), {{QStringLiteral("b"), QString::fromLatin1(bill)}})
                      .toInt(),
                  0)
            << bill;
    // Every numbering rule has a non-empty prefix: the count of rows with PreNo filled must equal
    // the count of all rows.
    EXPECT_EQ(count(*db, QStringLiteral("JBBill")),
              db->scalar(QStringLiteral("SELECT count(*) FROM JBBill WHERE COALESCE(PreNo, '') <> ''")).toInt());

    // Every catalogue row is there.
    QHash<QString, int> catalogue;
    // Counts the catalogue rows per table, so each table can be compared with the catalogue.
    for (const accountdb::CatalogueRow &row : accountdb::readCatalogue())
        ++catalogue[row.table];
    for (auto it = catalogue.cbegin(); it != catalogue.cend(); ++it) {
        // Table names are compared without regard to case; XTSysRight holds one row more than the
        // catalogue supplies.
        const int extra = it.key().compare(QLatin1String("XTSysRight"), Qt::CaseInsensitive) == 0 ? 1 : 0; // the default access right
        EXPECT_EQ(count(*db, it.key()), it.value() + extra) << it.key().toStdString();
    }

    // No business data: the firm's row comes at the first choice of the set.
    for (const char *table : {"JBOrgan", "JBGoods", "JBClient", "JBSupplier", "JBStore", "JBEmployee", "XTUserLog", "FZOAInfo"})
        EXPECT_EQ(count(*db, QString::fromLatin1(table)), 0) << table;
}

TEST_P(TemplateTest, TheSampleSetIsASmallFactory)
{
    std::unique_ptr<Database> db = restored(accountdb::TemplateKind::Sample);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT OrganCode FROM JBOrgan")).toString(), QStringLiteral("1111"));
    // Nine rights, as in the empty set: one access right and eight action rights.
    EXPECT_EQ(count(*db, QStringLiteral("XTSysRight")), 9);
    EXPECT_EQ(accountdb::accountVersion(*db), accountdb::shippedVersion());

    struct Case
    {
        const char *table;
        int atLeast;
    };
    const Case cases[] = {{"JBDepartMent", 5}, {"JBEmployee", 8}, {"JBStore", 3}, {"JBGoodsType", 4}, {"JBGoods", 10},
                          {"JBClient", 3}, {"JBSupplier", 3}, {"JBUser", 3}};
    // Lower bounds only, so the sample may grow without breaking the test.
    for (const Case &c : cases)
        EXPECT_GE(count(*db, QString::fromLatin1(c.table)), c.atLeast) << c.table;

    // Keys follow the organisation code; goods have a category and a unit;
    // raw materials are bought, products made in house.
    EXPECT_EQ(count(*db, QStringLiteral("JBGoods")),
              db->scalar(QStringLiteral("SELECT count(*) FROM JBGoods WHERE GoodsNo LIKE '1111%' AND GoodsTypeNo IS NOT NULL "
                                        "AND COALESCE(BaseUnit, '') <> ''"))
                  .toInt());
    EXPECT_GT(db->scalar(QStringLiteral("SELECT count(*) FROM JBGoods WHERE IsBuy = 1 AND BRefPrice > 0")).toInt(), 0);
    EXPECT_GT(db->scalar(QStringLiteral("SELECT count(*) FROM JBGoods WHERE IsSelfWork = 1 AND SRefPrice > 0")).toInt(), 0);
    // Spot value: the product coded 30001 sells at 298.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT SRefPrice FROM JBGoods WHERE GoodsCode = '30001'")).value<Decimal>(),
              Decimal(298));
    // Salesmen sell, the keeper keeps the warehouses.
    EXPECT_EQ(count(*db, QStringLiteral("JBClient")),
              db->scalar(QStringLiteral("SELECT count(*) FROM JBClient c JOIN JBEmployee e ON e.EmployeeNo = c.EmployeeNo "
                                        "WHERE e.CountermanFlag = 1"))
                  .toInt());
    // Every warehouse has an EmployeeNo, so count with a keeper equals count of all warehouses.
    EXPECT_EQ(count(*db, QStringLiteral("JBStore")),
              db->scalar(QStringLiteral("SELECT count(*) FROM JBStore WHERE EmployeeNo IS NOT NULL")).toInt());
}

// Instantiates TemplateTest's TEST_P cases; engine() in each instance decides where the templates
// are restored.
JY_BOTH_ENGINES(TemplateTest);

} // namespace
