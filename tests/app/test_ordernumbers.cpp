/*
 * Tests the bill-number functions against an account database. The serial form is the organisation
 * code, the bill's PreNo and an OrderNo counter; the date form is PreNo, the day and a BillLine
 * counter; master-key codes are counted in a given table column. GetOrderNo and GetDateOrderNo
 * take a last flag: 0 previews the next number without writing, 1 stores the counter in JBBill.
 * The tests also check that a rollback gives a number back, that two connections never draw the
 * same one, and that the LoginContext overloads read the account options.
 */
#include "app/ordernumbers.h"

#include "appfixture.h"

#include "platform/dialect.h"

#include "support/dbtest.h"
#include "support/scripted.h"

#include <QtCore/QDate>
#include <QtCore/QSet>

#include <thread>

namespace {

// The 1 chooses the serial form, 6 digits follow the PreNo and 1111 leads the number, as in
// "1111CG000042".
const NumberingRules serial{1, 6, QStringLiteral("1111")};

class OrderNumberTest : public testsupport::AccountDbTest
{
protected:
    // Columns left out stay NULL, which the cases use for a bill that has never been numbered.
    void addBill(const QString &name, const QString &preNo, const QVariant &orderNo = {},
                 const QVariant &line = {}, const QVariant &day = {})
    {
        db().exec(QStringLiteral("INSERT INTO JBBill (BillName, PreNo, OrderNo, BillLine, BillDate) "
                                 "VALUES (:n, :p, :o, :l, :d)"),
                  {{QStringLiteral("n"), name},
                   {QStringLiteral("p"), preNo},
                   {QStringLiteral("o"), orderNo},
                   {QStringLiteral("l"), line},
                   {QStringLiteral("d"), day}});
    }
    QVariant column(const QString &bill, const char *name)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM JBBill WHERE BillName = :n").arg(QLatin1String(name)),
                           {{QStringLiteral("n"), bill}});
    }

    testsupport::ScriptedMessages messages;
};

TEST_P(OrderNumberTest, SerialForm)
{
    struct Case
    {
        QVariant stored;
        const char *number;
        qint64 saved;
    };
    // A stored 41 gives 42, written back only by the call with 1. Both 0 and NULL start at 1. At
    // 999999 the counter outgrows six digits and the number grows longer instead of wrapping.
    const Case cases[] = {
        {0, "1111CG000001", 1},
        {QVariant(), "1111CG000001", 1},
        {41, "1111CG000042", 42},
        {999999, "1111CG1000000", 1000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        db().exec(QStringLiteral("DELETE FROM JBBill"));
        addBill(QStringLiteral("JHOrder"), QStringLiteral("CG"), c.stored);
        // A preview, twice, writes nothing.
        EXPECT_EQ(GetOrderNo(db(), serial, QStringLiteral("JHOrder"), 0), QString::fromLatin1(c.number));
        // A lowercase bill name finds the same row, so the lookup ignores case.
        EXPECT_EQ(GetOrderNo(db(), serial, QStringLiteral("jhorder"), 0), QString::fromLatin1(c.number));
        EXPECT_EQ(column(QStringLiteral("JHOrder"), "OrderNo"), c.stored.isNull() ? QVariant() : c.stored.toLongLong());
        EXPECT_EQ(GetOrderNo(db(), serial, QStringLiteral("JHOrder"), 1), QString::fromLatin1(c.number));
        EXPECT_EQ(column(QStringLiteral("JHOrder"), "OrderNo").toLongLong(), c.saved);
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(OrderNumberTest, DateForm)
{
    const QDate today(2024, 5, 15);
    struct Case
    {
        const char *preNo;
        QVariant line;
        QVariant day;
        const char *number;
        qint64 savedLine;
        const char *savedDay;
    };
    // The date form is PreNo, yyyyMMdd, '-', then BillLine padded to four digits, so a stored 7 on
    // today's date gives 0008.
    const Case cases[] = {
        {"CG", 7, QStringLiteral("2024-05-15"), "CG20240515-0008", 8, "2024-05-15"},
        // An earlier day restarts the line at today.
        {"CG", 7, QStringLiteral("2024-05-14"), "CG20240515-0001", 1, "2024-05-15"},
        // A stored day later than the server's is kept.
        {"CG", 7, QStringLiteral("2024-05-16"), "CG20240516-0008", 8, "2024-05-16"},
        {"CG", QVariant(), QVariant(), "CG20240515-0001", 1, "2024-05-15"},
        // Past 9999 the line keeps its digits within 17 characters.
        {"CG", 9999, QStringLiteral("2024-05-15"), "CG20240515-10000", 10000, "2024-05-15"},
        {"ABCDEFGH", 9999, QStringLiteral("2024-05-15"), "ABCDEFGH202410000", 10000, "2024-05-15"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        db().exec(QStringLiteral("DELETE FROM JBBill"));
        addBill(QStringLiteral("XSOrder"), QString::fromLatin1(c.preNo), {}, c.line, c.day);
        // For ABCDEFGH the full ABCDEFGH20240515-10000 would be 22 characters. The five digits of
        // 10000 are kept and the part before them is cut to 12, giving ABCDEFGH2024 followed by
        // 10000.
        EXPECT_EQ(GetDateOrderNo(db(), QStringLiteral("XSOrder"), 0, today), QString::fromLatin1(c.number));
        // The preview leaves BillLine as stored; only the call with 1 writes the line and the day.
        EXPECT_EQ(column(QStringLiteral("XSOrder"), "BillLine"), c.line.isNull() ? QVariant() : c.line.toLongLong());
        EXPECT_EQ(GetDateOrderNo(db(), QStringLiteral("XSOrder"), 1, today), QString::fromLatin1(c.number));
        EXPECT_EQ(column(QStringLiteral("XSOrder"), "BillLine").toLongLong(), c.savedLine);
        EXPECT_EQ(column(QStringLiteral("XSOrder"), "BillDate").toString(), QString::fromLatin1(c.savedDay));
    }

    // The form the account chooses, on the server's own date.
    db().exec(QStringLiteral("DELETE FROM JBBill"));
    addBill(QStringLiteral("XSOrder"), QStringLiteral("XS"));
    // With a first value of 0, GetOrderNo takes the date form and uses the server's date instead
    // of a given day.
    const NumberingRules dateForm{0, 6, QStringLiteral("1111")};
    EXPECT_EQ(GetOrderNo(db(), dateForm, QStringLiteral("XSOrder"), 1),
              QStringLiteral("XS") + dialect::serverDate(db()).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("-0001"));
}

TEST_P(OrderNumberTest, MissingBillTypeAndRolledBackSave)
{
    // For both forms, an unknown bill name returns an empty string and shows exactly one error
    // box.
    for (int form : {0, 1}) {
        messages.clear();
        EXPECT_TRUE(GetOrderNo(db(), {form, 6, QStringLiteral("1111")}, QStringLiteral("NoSuchBill"), 1).isEmpty());
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().first().caption, QStringLiteral("错误！"));
        EXPECT_EQ(messages.shown().first().text, QStringLiteral("未找到该表相关单类型名"));
    }

    // A number taken inside a save that rolls back is given back.
    addBill(QStringLiteral("JHOrder"), QStringLiteral("CG"), 41);
    {
        // t is never committed. When it is destroyed at the end of the block, the counter write
        // rolls back, so the next call hands out 42 again.
        Transaction t(db());
        EXPECT_EQ(GetOrderNo(db(), serial, QStringLiteral("JHOrder"), 1), QStringLiteral("1111CG000042"));
    }
    EXPECT_EQ(GetOrderNo(db(), serial, QStringLiteral("JHOrder"), 1), QStringLiteral("1111CG000042"));
}

// Two workstations saving at the same moment never share a number.
TEST_P(OrderNumberTest, TwoConnectionsNeverShareANumber)
{
    addBill(QStringLiteral("JHOrder"), QStringLiteral("CG"), 0);
    addBill(QStringLiteral("XSOrder"), QStringLiteral("XS"));
    for (const NumberingRules &rules : {serial, NumberingRules{0, 6, QStringLiteral("1111")}}) {
        const QString bill = rules.GetBillType ? QStringLiteral("JHOrder") : QStringLiteral("XSOrder");
        // Each thread appends only to its own list, so the lists need no locking.
        QStringList drawn[2];
        auto draw = [&](int which) {
            // Each thread opens its own connection, so only the database keeps the two draws
            // apart.
            std::unique_ptr<Database> conn = scratch().connect();
            for (int i = 0; i < 200; ++i) {
                // drawn[which] is appended only after commit() returns, so an attempt that fails
                // adds nothing to the list.
                withRetry(*conn, [&] {
                    Transaction t(*conn);
                    const QString no = GetOrderNo(*conn, rules, bill, 1);
                    t.commit();
                    drawn[which] << no;
                });
            }
        };
        std::thread a(draw, 0);
        std::thread b(draw, 1);
        a.join();
        b.join();
        QSet<QString> all;
        for (const QStringList &list : drawn)
            for (const QString &no : list) {
                EXPECT_FALSE(no.isEmpty());
                all.insert(no);
            }
        // The two threads draw 2 × 200 numbers, so any shared number would leave the set smaller
        // than 400.
        EXPECT_EQ(all.size(), 400);
    }
}

class MasterKeyTest : public OrderNumberTest
{
protected:
    void addKey(const QString &key)
    {
        db().exec(QStringLiteral("INSERT INTO XTSqlData (DataNo) VALUES (:k)"), {{QStringLiteral("k"), key}});
    }
    // Asks for organisation code 1111 followed by a counter of width digits, taken from
    // XTSqlData.DataNo.
    QString next(int width)
    {
        return GetNextCode(db(), QStringLiteral("1111"), QStringLiteral("XTSqlData"), QStringLiteral("DataNo"), width);
    }
};

TEST_P(MasterKeyTest, NextCode)
{
    // An empty table starts the counter at 1.
    EXPECT_EQ(next(4), QStringLiteral("11110001"));
    addKey(QStringLiteral("11110099"));
    // Keys of another width, another organisation or not made of digits do not count.
    for (const char *other : {"111100005", "11129999", "1111ABCD", "999"})
        addKey(QString::fromLatin1(other));
    // With width 4, only 11110099 counts, so 100 follows. With width 5, only 111100005 has nine
    // characters, so 6 follows.
    EXPECT_EQ(next(4), QStringLiteral("11110100"));
    EXPECT_EQ(next(5), QStringLiteral("111100006"));
    EXPECT_TRUE(messages.shown().isEmpty());

    // Width 7 is refused with an empty result and a message, the first of the two texts checked
    // below.
    EXPECT_TRUE(next(7).isEmpty());
    addKey(QStringLiteral("11119999"));
    // Past its width the counter would carry into the organisation code.
    EXPECT_TRUE(next(4).isEmpty());
    EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("表序号超过6位"), QStringLiteral("表序号超过6位")}));
}

TEST_P(MasterKeyTest, KeyTakenMeanwhileIsDrawnAgain)
{
    addKey(QStringLiteral("11110001"));
    auto other = secondConnection();
    int calls = 0;
    // The callback receives each drawn key and inserts it. On the first call the second connection
    // takes that key, 11110002, first, so the callback's own insert collides and 11110003 is
    // drawn. That leaves three rows: 0001, 0002 and 0003.
    const QString key = InsertWithNextCode(db(), QStringLiteral("1111"), QStringLiteral("XTSqlData"),
                                           QStringLiteral("DataNo"), 4, [&](const QString &k) {
                                               if (++calls == 1)
                                                   other->exec(QStringLiteral("INSERT INTO XTSqlData (DataNo) VALUES (:k)"),
                                                               {{QStringLiteral("k"), k}});
                                               addKey(k);
                                           });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(key, QStringLiteral("11110003"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM XTSqlData")).toInt(), 3);
}

TEST_P(MasterKeyTest, NextNumCodeAndMaxValue)
{
    // Counts numeric PreNo values of width 4; on an empty table this gives 0001.
    auto numCode = [&] { return GetNextNumCode(db(), QStringLiteral("JBBill"), QStringLiteral("PreNo"), 4); };
    EXPECT_EQ(numCode(), QStringLiteral("0001"));
    EXPECT_EQ(GetMaxValue(db(), QStringLiteral("JBBill"), QStringLiteral("OrderNo")), 0);
    int n = 0;
    // Only 0007 and 0012 are four-digit numbers. ABCD, 99999 and 1.5e are passed over, so 0013
    // follows. OrderNo gets 10 to 50, so GetMaxValue returns 50, while on the empty table it
    // returned 0.
    for (const char *v : {"0007", "0012", "ABCD", "99999", "1.5e"}) {
        ++n;
        addBill(QStringLiteral("B%1").arg(n), QString::fromLatin1(v), n * 10);
    }
    EXPECT_EQ(numCode(), QStringLiteral("0013"));
    EXPECT_EQ(GetMaxValue(db(), QStringLiteral("JBBill"), QStringLiteral("OrderNo")), 50);
}

// The windows' calls read the account options of the login.
class OrderNumberLoginTest : public apptest::AppTest
{
};

TEST_P(OrderNumberLoginTest, RulesOfTheLoginContext)
{
    shared().exec(QStringLiteral("INSERT INTO JBBill (BillName, PreNo, OrderNo) VALUES ('JHOrder', 'CG', 41)"));
    LoginContext &ctx = loginContext();
    ctx.GetBillType = 1;
    ctx.OrderNoLength = 6;
    ctx.OrgDptNo = QStringLiteral("1111");
    // The preview with flag 0 leaves OrderNo at 41, so GetSerialOrderNo with 1 also gives 42 and
    // stores it.
    EXPECT_EQ(GetOrderNo(QStringLiteral("JHOrder"), 0), QStringLiteral("1111CG000042"));
    EXPECT_EQ(GetSerialOrderNo(QStringLiteral("JHOrder"), 1), QStringLiteral("1111CG000042"));
    ctx.GetBillType = 0;
    // With GetBillType 0, the same call takes the date form on the server's date.
    EXPECT_EQ(GetOrderNo(QStringLiteral("JHOrder"), 1),
              QStringLiteral("CG") + dialect::serverDate(shared()).toString(QStringLiteral("yyyyMMdd"))
                  + QStringLiteral("-0001"));
    EXPECT_EQ(GetNextCode(QStringLiteral("JBBill"), QStringLiteral("BillName"), 4), QStringLiteral("11110001"));
    // The only PreNo is CG, which is not numeric, so width 3 starts at 001.
    EXPECT_EQ(GetNextNumCode(QStringLiteral("JBBill"), QStringLiteral("PreNo"), 3), QStringLiteral("001"));
    // 42 is the OrderNo stored by GetSerialOrderNo above.
    EXPECT_EQ(GetMaxValue(QStringLiteral("JBBill"), QStringLiteral("OrderNo")), 42);
}

JY_BOTH_ENGINES(OrderNumberTest);
JY_BOTH_ENGINES(OrderNumberLoginTest);
JY_BOTH_ENGINES(MasterKeyTest);

} // namespace
