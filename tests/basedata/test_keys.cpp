/*
 * Checks how master keys and codes are generated, how category AutoCodes chain and nest, that
 * codes stay unique and that rows in use cannot be deleted, on each database engine. KeyTest
 * builds on the base-data fixture; each test stores rows by SQL, calls the framework function
 * under test and compares its result or the database error class. UsedFlagViewTest installs its
 * own three-table schema with the used-data view and checks the organisation-code lock against it.
 */
#include "basedatafixture.h"

#include "accountdb/schema.h"
#include "accountdb/tables.h"
#include "app/ordernumbers.h"
#include "basedata/organcode.h"
#include "framework/masterkeys.h"
#include "framework/typetree.h"

#include <QtWidgets/QTreeWidget>

#include <functional>

namespace {

using basedatatest::BaseDataTest;

// Adds a brand insert helper and the column description of the goods category table.
class KeyTest : public BaseDataTest
{
protected:
    // BrandName repeats the code; the caller chooses the key.
    void addBrand(const QString &no, const QString &code)
    {
        exec(QStringLiteral("INSERT INTO JBBrand (BrandNo, BrandCode, BrandName) VALUES (:no, :code, :code)"),
             {{QStringLiteral("no"), no}, {QStringLiteral("code"), code}});
    }
    static const TypeTable &goodsTypes()
    {
        // Built once; the returned reference stays valid for the whole run.
        static const TypeTable t{QStringLiteral("JBGoodsType"), QStringLiteral("GoodsTypeNo"),
                                 QStringLiteral("GoodsTypeCode"), QStringLiteral("GoodsTypeName")};
        return t;
    }
};

// A key is the organisation code plus a zero-padded counter of the given width, one above the
// highest counter among keys of that prefix and total length. With 1111000007 and 1111000003
// stored the next is 1111000008.
TEST_P(KeyTest, KeysAreTheOrganisationCodeAndACounterOfTheirWidth)
{
    struct Case
    {
        const char *existing; // keys already stored, blank-separated
        const char *org;
        int width;
        const char *next; // empty: refused
    };
    // In the fifth case 111100000099 is twelve characters, not ten, so only 1234000002 counts and
    // 1234000003 follows. In the overflow cases 999999 plus one needs seven digits, so no key is
    // given.
    const Case cases[] = {
        {"", "1111", 6, "1111000001"},
        {"1111000007 1111000003", "1111", 6, "1111000008"},
        {"", "1111", 4, "11110001"},
        {"11110009", "1111", 4, "11110010"},
        // Keys of another organisation or width do not count: a new code starts its own counter.
        {"1111000007 1234000002 111100000099", "1234", 6, "1234000003"},
        {"1111000007", "1999", 6, "1999000001"},
        // The counter would run into the next prefix.
        {"1111999999", "1111", 6, ""},
        {"11119999", "1111", 4, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.existing);
        // Each case starts from an empty table and no messages, so one case cannot feed the next.
        exec(QStringLiteral("DELETE FROM JBBrand"));
        messages.clear();
        int n = 0;
        for (const QString &key : QString::fromLatin1(c.existing).split(u' ', Qt::SkipEmptyParts))
            addBrand(key, QStringLiteral("B%1").arg(++n));
        const QString next = GetNextCode(shared(), QString::fromLatin1(c.org), QStringLiteral("JBBrand"),
                                         QStringLiteral("BrandNo"), c.width);
        EXPECT_EQ(next, QString::fromLatin1(c.next));
        // An empty expected key means a refusal, which must show exactly one message; a key given
        // must show none.
        EXPECT_EQ(messages.texts(), *c.next ? QStringList() : QStringList{QStringLiteral("表序号超过6位")});
    }
}

TEST_P(KeyTest, SavedRowsTakeTheCodeInForceAtTheTime)
{
    DataSet brands;
    // A query that can match no row yields an empty data set with the table's columns, into which
    // one new row is appended. The organisation code is read from the login context on each call,
    // so the prefix is the one current at save time.
    const auto save = [&](const QString &code) {
        brands.close();
        brands.open(shared(), QStringLiteral("SELECT * FROM JBBrand WHERE 1=2"));
        brands.append();
        brands.field(QStringLiteral("BrandCode")).setValue(code);
        brands.field(QStringLiteral("BrandName")).setValue(code);
        return SaveMasterRow(shared(), brands, QStringLiteral("JBBrand"), QStringLiteral("BrandNo"), true,
                             loginContext().OrgDptNo)
            .key;
    };
    EXPECT_EQ(save(QStringLiteral("A")), QStringLiteral("1111000001"));
    EXPECT_EQ(save(QStringLiteral("B")), QStringLiteral("1111000002"));
    // The organisation dialog changed the code: the next key has the new prefix.
    PublishOrganCode(dm().Register, loginContext(), QStringLiteral("1234"));
    // No key has the new prefix yet, so its counter starts again at 1.
    EXPECT_EQ(save(QStringLiteral("C")), QStringLiteral("1234000001"));
    EXPECT_EQ(save(QStringLiteral("D")), QStringLiteral("1234000002"));
}

// Only all-digit codes of exactly the width count: in the second case A12, 0100 and 12 are passed
// over, 009 is the highest, so 010 follows.
TEST_P(KeyTest, CodeProposalsCountCodesOfTheirWidthOnly)
{
    struct Case
    {
        const char *table;
        const char *field;
        const char *existing;
        int width;
        const char *next;
    };
    const Case cases[] = {
        {"JBEmployee", "EmployeeCode", "", 3, "001"},
        {"JBEmployee", "EmployeeCode", "001 009 A12 0100 12", 3, "010"},
        {"JBStore", "StoreCode", "003 X01", 3, "004"},
        {"JBDepartMent", "DepartmentCode", "01 002", 3, "003"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        // Tables are not cleared between cases; JBEmployee appears twice, but its first case
        // stores nothing.
        int n = 0;
        for (const QString &code : QString::fromLatin1(c.existing).split(u' ', Qt::SkipEmptyParts)) {
            const QString no = QStringLiteral("K%1").arg(++n);
            if (QLatin1String(c.table) == QLatin1String("JBEmployee"))
                addEmployee(no, code, code);
            else if (QLatin1String(c.table) == QLatin1String("JBStore"))
                addStore(no, code, code);
            else
                addDepartment(no, code, code);
        }
        EXPECT_EQ(GetNextNumCode(shared(), QString::fromLatin1(c.table), QString::fromLatin1(c.field), c.width),
                  QString::fromLatin1(c.next));
    }
}

TEST_P(KeyTest, CategoriesChainTheirAutoCodesAndKeepCodesUnique)
{
    // Category keys are the organisation code plus four digits.
    const SavedCategory top = InsertCategory(shared(), goodsTypes(), QStringLiteral("1111"), 0, {}, QStringLiteral("01"),
                                             QStringLiteral("原料"));
    EXPECT_EQ(top.key, QStringLiteral("11110001"));
    EXPECT_EQ(top.autoCode, QStringLiteral("11110001"));
    const SavedCategory child = InsertCategory(shared(), goodsTypes(), QStringLiteral("1111"), top.key, top.autoCode,
                                               QStringLiteral("0101"), QStringLiteral("钢材"));
    EXPECT_EQ(child.key, QStringLiteral("11110002"));
    EXPECT_EQ(child.autoCode, QStringLiteral("1111000111110002"));
    const SavedCategory grandChild = InsertCategory(shared(), goodsTypes(), QStringLiteral("1111"), child.key,
                                                    child.autoCode, QStringLiteral("010101"), QStringLiteral("板材"));
    EXPECT_EQ(grandChild.autoCode, QStringLiteral("111100011111000211110003"));

    // The tree, built in one pass, nests by AutoCode.
    QTreeWidget tree;
    // The root item must exist beforehand; the built categories hang beneath it.
    new QTreeWidgetItem(&tree, {QStringLiteral("商品类别")});
    BuildTypeTree(shared(), goodsTypes(), &tree);
    const QTreeWidgetItem *root = tree.topLevelItem(0);
    ASSERT_EQ(root->childCount(), 1);
    ASSERT_EQ(root->child(0)->childCount(), 1);
    // Three levels below the root: top, child, grandchild.
    EXPECT_EQ(root->child(0)->child(0)->child(0)->text(0), QStringLiteral("板材"));

    // A code in use, letter case and blanks aside, on adding and on renaming.
    InsertCategory(shared(), goodsTypes(), QStringLiteral("1111"), 0, {}, QStringLiteral("Ab"), QStringLiteral("辅料"));
    try {
        InsertCategory(shared(), goodsTypes(), QStringLiteral("1111"), 0, {}, QStringLiteral(" aB"), QStringLiteral("又一"));
        ADD_FAILURE() << "a second category took the code";
    } catch (const CategoryRefusal &r) {
        EXPECT_EQ(r.text, QStringLiteral("已存在该编号！"));
    }
    EXPECT_THROW(UpdateCategory(shared(), goodsTypes(), top.key, QStringLiteral("AB"), QStringLiteral("原料")),
                 CategoryRefusal);
    // The table refuses it too, whoever writes.
    try {
        // A direct UPDATE also fails with a unique error, so the rule lives in the table, not only
        // in InsertCategory.
        exec(QStringLiteral("UPDATE JBGoodsType SET GoodsTypeCode = 'ab' WHERE GoodsTypeNo = :no"),
             {{QStringLiteral("no"), child.key}});
        ADD_FAILURE() << "the table took a duplicate code";
    } catch (const DbError &e) {
        EXPECT_EQ(e.errorClass(), ErrorClass::Unique);
    }
}

TEST_P(KeyTest, MasterCodesAreUniqueLetterCaseAside)
{
    addEmployee(QStringLiteral("1"), QStringLiteral("E01"), QStringLiteral("甲"));
    addStore(QStringLiteral("1"), QStringLiteral("S01"), QStringLiteral("仓"));
    // Each entry must throw a unique-key error; the brand entry stores both rows in one statement.
    const std::function<void()> duplicates[] = {
        [&] { addEmployee(QStringLiteral("2"), QStringLiteral("e01"), QStringLiteral("乙")); },
        [&] { addStore(QStringLiteral("2"), QStringLiteral("s01"), QStringLiteral("仓二")); },
        [&] {
            exec(QStringLiteral("INSERT INTO JBBrand (BrandNo, BrandCode, BrandName) VALUES ('1', 'JY', 'a'), ('2', 'jy', 'b')"));
        },
    };
    for (const auto &insert : duplicates) {
        try {
            insert();
            ADD_FAILURE() << "a duplicate code was stored";
        } catch (const DbError &e) {
            EXPECT_EQ(e.errorClass(), ErrorClass::Unique);
        }
    }
}

TEST_P(KeyTest, RowsInUseAreNotDeleted)
{
    // Builds a chain of references: employee to department, store to employee, goods to brand and
    // category, shop to store, cashier to shop, stock line to store and goods. Every row listed
    // below is thereby referenced.
    addDepartment(QStringLiteral("11110001"), QStringLiteral("001"), QStringLiteral("生产部"));
    addEmployee(QStringLiteral("1111000001"), QStringLiteral("001"), QStringLiteral("刘洋"), QStringLiteral("11110001"));
    addStore(QStringLiteral("1111000001"), QStringLiteral("001"), QStringLiteral("成品仓"));
    exec(QStringLiteral("UPDATE JBStore SET EmployeeNo = '1111000001'"));
    addGoods(QStringLiteral("1111000001"), QStringLiteral("10001"), QStringLiteral("泵壳"));
    exec(QStringLiteral("INSERT INTO JBBrand (BrandNo, BrandCode, BrandName) VALUES ('1111000001', 'JY', '钧岳')"));
    exec(QStringLiteral("INSERT INTO JBGoodsType (GoodsTypeNo, GoodsTypeCode, GoodsTypeName, AutoCode) "
                        "VALUES ('11110001', '01', '成品', '11110001')"));
    exec(QStringLiteral("UPDATE JBGoods SET BrandNo = '1111000001', GoodsTypeNo = '11110001'"));
    exec(QStringLiteral("INSERT INTO QTShop (ShopNo, ShopCode, ShopNAme, StoreNo) VALUES ('1', 'S1', '一号店', '1111000001')"));
    exec(QStringLiteral("INSERT INTO QTCashier (CashierNo, CashierCode, CashierName, ShopNo) VALUES ('1', 'C1', '收银', '1')"));
    exec(QStringLiteral("INSERT INTO CKCurrStoreDetail (StoreNo, GoodsNo, LotNo, Quantity) "
                        "VALUES ('1111000001', '1111000001', 'L1', 5)"));

    struct Case
    {
        const char *table;
        const char *key;
        const char *value;
    };
    const Case inUse[] = {{"JBDepartMent", "DepartmentNo", "11110001"}, {"JBEmployee", "EmployeeNo", "1111000001"},
                          {"JBBrand", "BrandNo", "1111000001"},        {"JBGoodsType", "GoodsTypeNo", "11110001"},
                          {"JBStore", "StoreNo", "1111000001"},       {"QTShop", "ShopNo", "1"},
                          {"JBGoods", "GoodsNo", "1111000001"}};
    // Each delete must fail with a foreign-key error, so no row is removed and the order of cases
    // does not matter.
    for (const Case &c : inUse) {
        SCOPED_TRACE(c.table);
        try {
            DeleteMasterRow(shared(), QString::fromLatin1(c.table), QString::fromLatin1(c.key), QString::fromLatin1(c.value));
            ADD_FAILURE() << "a row in use was deleted";
        } catch (const DbError &e) {
            EXPECT_EQ(e.errorClass(), ErrorClass::ForeignKey);
        }
    }
    // Once nothing uses it, it goes.
    exec(QStringLiteral("DELETE FROM QTCashier"));
    // With the cashier gone nothing refers to shop 1, so the delete succeeds and returns true.
    EXPECT_TRUE(DeleteMasterRow(shared(), QStringLiteral("QTShop"), QStringLiteral("ShopNo"), QStringLiteral("1")));
}

// The used-data view: a row per kind of document that has any, over the
// document tables the schema has when the view is made.
class UsedFlagViewTest : public testsupport::DbTest
{
protected:
    const schema::Schema *schemaToInstall() const override
    {
        // Built once; the view is added after the three tables, so it sees exactly them.
        static const schema::Schema s = [] {
            schema::Schema d;
            d.table(QStringLiteral("JHOrder")).text(QStringLiteral("OrderNo"), 20).notNull().primaryKey({QStringLiteral("OrderNo")});
            d.table(QStringLiteral("CKMove")).text(QStringLiteral("OrderNo"), 20).notNull().primaryKey({QStringLiteral("OrderNo")});
            d.table(QStringLiteral("JBOther")).text(QStringLiteral("No"), 20).notNull().primaryKey({QStringLiteral("No")});
            schema::addCheckUsedFlagView(d);
            return d;
        }();
        return &s;
    }
};

TEST_P(UsedFlagViewTest, TellsWhichKindsOfDocumentsExist)
{
    // A JBOther row leaves the code unlocked; two CKMove rows lock it and give a single view row
    // named CKMove.
    EXPECT_FALSE(OrganCodeLocked(db()));
    db().exec(QStringLiteral("INSERT INTO JBOther (No) VALUES ('1')"));
    EXPECT_FALSE(OrganCodeLocked(db()));
    db().exec(QStringLiteral("INSERT INTO CKMove (OrderNo) VALUES ('1'), ('2')"));
    EXPECT_TRUE(OrganCodeLocked(db()));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT TableName FROM V_CheckUsedFlag")).toString(), QStringLiteral("CKMove"));
    // With no document table at all the view is empty, yet valid.
    schema::Schema none;
    // An empty schema still yields a query that runs and returns no row.
    EXPECT_FALSE(db().exists(schema::checkUsedFlagSql(none)));
}

// Each suite runs once per database engine.
JY_BOTH_ENGINES(KeyTest);
JY_BOTH_ENGINES(UsedFlagViewTest);

} // namespace
