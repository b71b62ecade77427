/*
 * Tests the record-edit dialog (TfrmRootSet, through TfrmDemoItemEdit) in add, edit and view
 * modes, and the shared master-row save it relies on. The fixture's prepare points a dialog at a
 * table, loads its base SQL from XTSqlData and sets mode and key; IniForm or show must come after
 * it. Each test seeds or clears rows, drives the dialog through its widgets, then checks the table
 * as rendered by rows, the baseInfoSaved count, the messages shown and the user log. The last test
 * runs SaveMasterRow from two threads on separate connections to check key and DownLogNo
 * allocation under contention.
 */
#include "demomodule.h"

#include "framework/dbcontrols.h"
#include "framework/masterkeys.h"
#include "platform/dataset.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include <thread>

namespace {

// Programmatic setText on a Qt line edit does not emit textEdited, so the signal is raised by
// hand; this lets the bound field treat the text as typed input.
void type(TDBEdit *edit, const QString &text)
{
    edit->setText(text);
    Q_EMIT edit->textEdited(text);
}

class RootSetTest : public demo::DemoTest
{
protected:
    // The dialog over a table as its list opens it: add (1), edit (2) or view (3).
    void prepare(TfrmRootSet &d, const QString &table, int mode, const QString &key = {})
    {
        // Any table other than DemoItem falls back to the plain entry.
        const QString dataNo = table == QStringLiteral("DemoItem") ? QStringLiteral("SQLDemoItem") : QStringLiteral("SQLDemoPlain");
        QString sql = shared().scalar(QStringLiteral("SELECT DataSql FROM XTSqlData WHERE DataNo = :d"),
                                      {{QStringLiteral("d"), dataNo}}).toString();
        d.strTableName = table;
        d.strTableKey = QStringLiteral("ItemNo");
        // The stored SQL carries a %s slot; add mode fills it with 1=2 so the dataset opens with
        // no rows, while edit and view use 1=1.
        d.strBaseSQL = sql.replace(QStringLiteral("%s"), mode == 1 ? QStringLiteral("1=2") : QStringLiteral("1=1"));
        d.intEdit = mode;
        // An empty key becomes a null QVariant, which is what add mode passes.
        d.setKeyValue(key.isEmpty() ? QVariant() : QVariant(key));
    }
    // Renders each row as "ItemNo ItemCode ItemName", plus DownLogNo or '-' when null for
    // DemoItem, sorted by ItemNo; for example "9 E1 旧名 7".
    QStringList rows(const QString &table)
    {
        const QString extra = table == QStringLiteral("DemoItem") ? QStringLiteral(" || ' ' || COALESCE(CAST(DownLogNo AS VARCHAR(10)), '-')") : QString();
        return column(QStringLiteral("SELECT ItemNo || ' ' || ItemCode || ' ' || ItemName") + extra + QStringLiteral(" FROM ")
                      + table + QStringLiteral(" ORDER BY ItemNo"));
    }
};

// Mode x table with or without DownLogNo x changed or not: what is written,
// how often the owner hears of it and what the log says.
TEST_P(RootSetTest, SaveTable)
{
    struct Case
    {
        int mode;
        const char *table;
        bool change;
        const char *rows; // after the save, "|"-joined
        // Expected count of baseInfoSaved signals; SaveData is expected to return true exactly
        // when this is 1.
        int notices;
        // Null means no log line is expected.
        const char *log;
    };
    // Add mode draws key 1111000001 and, on DemoItem, DownLogNo 8 next to the seeded 7. Editing
    // DemoItem saves and notifies even with nothing typed, moving DownLogNo from 7 to 8, while an
    // unchanged edit of DemoPlain writes nothing and stays silent.
    const Case cases[] = {
        {1, "DemoItem", true, "1111000001 N1 新名 8|9 E1 旧名 7", 1, "新增完毕演示资料编辑"},
        {1, "DemoItem", false, "9 E1 旧名 7", 0, nullptr},
        {1, "DemoPlain", true, "1111000001 N1 新名|9 E1 旧名", 1, "新增完毕演示资料编辑"},
        {1, "DemoPlain", false, "9 E1 旧名", 0, nullptr},
        {2, "DemoItem", true, "9 E1 新名 8", 1, "修改完毕演示资料编辑"},
        {2, "DemoItem", false, "9 E1 旧名 8", 1, "修改完毕演示资料编辑"},
        {2, "DemoPlain", true, "9 E1 新名", 1, "修改完毕演示资料编辑"},
        {2, "DemoPlain", false, "9 E1 旧名", 0, nullptr},
    };
    for (const Case &c : cases) {
        const QString table = QString::fromLatin1(c.table);
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.mode).arg(table).arg(c.change).toStdString());
        // Clearing XTTableCounter along with the log makes the drawn keys and DownLogNo values the
        // same in every case.
        for (const char *t : {"DemoItem", "DemoPlain", "XTUserLog", "XTTableCounter"})
            shared().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        shared().exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (ItemNo, ItemCode, ItemName) VALUES ('9', 'E1', '旧名')"));
        if (table == QStringLiteral("DemoItem"))
            shared().exec(QStringLiteral("UPDATE DemoItem SET DownLogNo = 7"));

        TfrmDemoItemEdit d;
        int notices = 0;
        QObject::connect(&d, &TfrmRootSet::baseInfoSaved, [&] { ++notices; });
        // Only edit mode opens a row, by key "9".
        prepare(d, table, c.mode, c.mode == 2 ? QStringLiteral("9") : QString());
        d.IniForm();
        if (c.change) {
            // The code is typed only for a new row; an edit keeps E1.
            if (c.mode == 1)
                type(d.suidbItemCode, QStringLiteral("N1"));
            type(d.suidbItemName, QStringLiteral("新名"));
        }
        EXPECT_EQ(d.SaveData(), c.notices == 1);
        EXPECT_EQ(rows(table).join(u'|'), QString::fromUtf8(c.rows));
        EXPECT_EQ(notices, c.notices);
        EXPECT_EQ(logLines(), c.log ? QStringList{QString::fromUtf8(c.log)} : QStringList());
    }
}

// With continue entry checked, each save leaves the dialog in add mode with the saved values
// copied. Only the code needs changing, and each save draws the next key and DownLogNo, here 1
// then 2.
TEST_P(RootSetTest, ContinueEntryDrawsANewKeyForEachRow)
{
    TfrmDemoItemEdit d;
    prepare(d, QStringLiteral("DemoItem"), 1);
    d.suichkContinue->setChecked(true);
    d.IniForm();
    type(d.suidbItemCode, QStringLiteral("C1"));
    type(d.suidbItemName, QStringLiteral("名一"));
    d.suibtSaveClick();
    // The next row starts as a copy of the saved one.
    EXPECT_EQ(d.suidbItemName->text(), QStringLiteral("名一"));
    EXPECT_EQ(d.intEdit, 1);
    type(d.suidbItemCode, QStringLiteral("C2"));
    d.suibtSaveClick();
    EXPECT_EQ(rows(QStringLiteral("DemoItem")), QStringList({QStringLiteral("1111000001 C1 名一 1"), QStringLiteral("1111000002 C2 名一 2")}));
    EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("保存成功"), QStringLiteral("保存成功")}));

    // A third row with the same code: the duplicate is named, the input stays.
    d.suibtSaveClick();
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存失败，已存在相同编号"));
    EXPECT_EQ(messages.shown().last().caption, QStringLiteral("错误！"));
    EXPECT_EQ(rows(QStringLiteral("DemoItem")).size(), 2);
    // The rejected input is still pending in the dataset, so the operator can correct it.
    EXPECT_TRUE(d.dtsBaseInfo.hasChanges());

    // Another failure shows the database's own reason.
    TDBEdit *typeNo = d.addEdit(QStringLiteral("类别"), QStringLiteral("TypeNo"));
    typeNo->setDataField(&d.dtsBaseInfo, QStringLiteral("TypeNo"));
    type(d.suidbItemCode, QStringLiteral("C3"));
    type(typeNo, QStringLiteral("nosuchtype"));
    d.suibtSaveClick();
    // The fixed prefix is followed by the database's text; the streamed message is printed if the
    // check fails.
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("保存失败！\n原因："))) << qPrintable(messages.lastText());
    EXPECT_EQ(rows(QStringLiteral("DemoItem")).size(), 2);
    // The log tells the two saves and nothing of the failures.
    EXPECT_EQ(logLines(), QStringList({QStringLiteral("新增完毕演示资料编辑"), QStringLiteral("新增完毕演示资料编辑")}));
}

TEST_P(RootSetTest, RequiredFieldsAndTheCloseQuestion)
{
    // This row has no DownLogNo, so rows shows '-' for it.
    addItem(QStringLiteral("9"), QStringLiteral("E1"), QStringLiteral("旧名"));
    TfrmDemoItemEdit d;
    prepare(d, QStringLiteral("DemoItem"), 2, QStringLiteral("9"));
    d.show();
    EXPECT_EQ(d.suidbItemCode->text(), QStringLiteral("E1"));
    type(d.suidbItemName, QString());
    // Emptying the name and saving is refused before any write.
    d.suibtSaveClick();
    EXPECT_EQ(messages.lastText(), QStringLiteral("名称不能为空"));
    messages.clear();

    // Preset answer for the unsaved-changes question asked on close; No keeps the dialog open.
    messages.answerNo();
    d.close();
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().caption, QStringLiteral("询问"));
    EXPECT_EQ(messages.shown().first().text, QStringLiteral("基本资料未保存,是否要退出吗？"));
    messages.answerYes();
    d.close();
    EXPECT_FALSE(d.isVisible());
    // Answering Yes closes and drops the pending edits, leaving the table as seeded.
    EXPECT_FALSE(d.dtsBaseInfo.hasChanges());
    EXPECT_EQ(rows(QStringLiteral("DemoItem")), QStringList{QStringLiteral("9 E1 旧名 -")});
}

TEST_P(RootSetTest, ViewModeWritesNothing)
{
    addItem(QStringLiteral("9"), QStringLiteral("E1"), QStringLiteral("旧名"));
    TfrmDemoItemEdit d;
    prepare(d, QStringLiteral("DemoItem"), 3, QStringLiteral("9"));
    // View mode disables saving, the fields and continue entry.
    d.show();
    EXPECT_FALSE(d.suibtSave->isEnabled());
    EXPECT_FALSE(d.suidbItemName->isEnabled());
    EXPECT_FALSE(d.suichkContinue->isEnabled());
    // Text set on a disabled edit still does not mark the dataset changed, so closing asks
    // nothing.
    type(d.suidbItemName, QStringLiteral("新名"));
    EXPECT_FALSE(d.dtsBaseInfo.hasChanges());
    d.close();
    EXPECT_TRUE(messages.shown().isEmpty());
}

// Two workstations adding at once never share a key or a DownLogNo.
TEST_P(RootSetTest, ConcurrentAddsGetDifferentKeys)
{
    // 1=2 opens an empty dataset with the table's columns, used only to append one new row.
    const QString sql = QStringLiteral("SELECT ItemNo, ItemCode, ItemName, DownLogNo FROM DemoItem WHERE 1=2");
    auto add = [&](int which) {
        // Each thread needs its own connection.
        std::unique_ptr<Database> conn = scratch().connect();
        for (int i = 0; i < 15; ++i) {
            DataSet set;
            set.open(*conn, sql);
            set.append();
            set.field(QStringLiteral("ItemCode")).setValue(QStringLiteral("W%1-%2").arg(which).arg(i));
            set.field(QStringLiteral("ItemName")).setValue(QStringLiteral("名"));
            withRetry(*conn, [&] {
                // Key prefix "1111"; each save runs inside withRetry on the same connection.
                SaveMasterRow(*conn, set, QStringLiteral("DemoItem"), QStringLiteral("ItemNo"), true, QStringLiteral("1111"));
            });
        }
    };
    std::thread a(add, 0);
    std::thread b(add, 1);
    a.join();
    b.join();
    // 15 rows per thread give 30 rows, each with its own key and DownLogNo; the top key is
    // 1111000030.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(DISTINCT ItemNo) FROM DemoItem")), QStringList{QStringLiteral("30")});
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(DISTINCT DownLogNo) FROM DemoItem")), QStringList{QStringLiteral("30")});
    EXPECT_EQ(column(QStringLiteral("SELECT MAX(ItemNo) FROM DemoItem")), QStringList{QStringLiteral("1111000030")});
}

JY_BOTH_ENGINES(RootSetTest);

} // namespace
