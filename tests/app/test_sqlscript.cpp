/*
 * Checks how SQL scripts are split and run. splitSqlBatches cuts a script into batches at lines
 * that hold only GO. ExecSQLScript reads a file, runs its batches on a database and reports
 * failures in a message box. SqlScriptTest runs once per engine through JY_BOTH_ENGINES.
 * writeScript stores raw bytes so encodings and line ends reach the reader unchanged, and names
 * reads table t back sorted.
 */
#include "app/sqlscript.h"

#include "support/dbtest.h"
#include "support/scripted.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringEncoder>

namespace {

TEST(SqlBatches, GoLinesSeparate)
{
    struct Case
    {
        const char *script;
        QStringList batches;
    };
    // Every returned batch ends its lines with CR LF whatever the script used, so "A\ngo\n" gives
    // "A\r\n".
    const Case cases[] = {
        // A last batch without its GO runs too; GO in any case, CR LF or LF.
        {"CREATE TABLE a (x INT)\r\nGO\r\nINSERT INTO a VALUES (1)\r\n",
         {QStringLiteral("CREATE TABLE a (x INT)\r\n"), QStringLiteral("INSERT INTO a VALUES (1)\r\n")}},
        {"A\ngo\nB\nGo\n", {QStringLiteral("A\r\n"), QStringLiteral("B\r\n")}},
        // Blanks around it, or a semicolon after it: no separator, the line stays.
        {"A\n GO\nB\nGO;\nC\n", {QStringLiteral("A\r\n GO\r\nB\r\nGO;\r\nC\r\n")}},
        // Empty batches and batches of comments only are no batches.
        {"GO\n\nGO\n-- nothing\nGO\nA\nGO\nGO", {QStringLiteral("A\r\n")}},
        // A word that merely begins with GO belongs to the statement.
        {"SELECT 1 AS GOOD\nGO", {QStringLiteral("SELECT 1 AS GOOD\r\n")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitSqlBatches(QString::fromUtf8(c.script)), c.batches) << c.script;
}

class SqlScriptTest : public testsupport::DbTest
{
protected:
    QString writeScript(const QByteArray &bytes)
    {
        const QString file = QDir(testsupport::scratchFolder(QStringLiteral("script"))).filePath(QStringLiteral("s.sql"));
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return file;
    }
    QStringList names()
    {
        QStringList out;
        // Sorting by Name keeps the comparisons free of insert order.
        SqlCursor c = db().query(QStringLiteral("SELECT Name FROM t ORDER BY Name"));
        while (c.next())
            out << c.value(0).toString();
        return out;
    }
    testsupport::ScriptedMessages messages;
};

TEST_P(SqlScriptTest, RunsBatchesAndTheirStatements)
{
    // Several statements in one batch, a colon and a semicolon inside quotes,
    // and a last batch without GO.
    const QString file = writeScript("CREATE TABLE t (Name VARCHAR(40));\r\n"
                                     "INSERT INTO t VALUES ('a:b');\r\n"
                                     "GO\r\n"
                                     "INSERT INTO t VALUES ('c;d'); -- done\r\n"
                                     "INSERT INTO t VALUES ('中文')\r\n");
    // One batch holds two statements split at ';', yet 'a:b' and 'c;d' arrive whole: ':' and ';'
    // inside quotes end nothing.
    EXPECT_TRUE(ExecSQLScript(db(), file));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("a:b"), QStringLiteral("c;d"), QStringLiteral("中文")}));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_P(SqlScriptTest, ReadsTheChineseCodePage)
{
    // The file is GB18030, not UTF-8, so ExecSQLScript must recognise that code page for '仓库' to
    // arrive intact. The ASSERT stops the test where Qt lacks this codec.
    QStringEncoder gbk("GB18030");
    ASSERT_TRUE(gbk.isValid());
    const QByteArray bytes = gbk.encode(QStringLiteral("CREATE TABLE t (Name VARCHAR(40))\nGO\nINSERT INTO t VALUES ('仓库')\n"));
    EXPECT_TRUE(ExecSQLScript(db(), writeScript(bytes)));
    EXPECT_EQ(names(), QStringList{QStringLiteral("仓库")});
}

TEST_P(SqlScriptTest, AFailingBatchIsToldAndTheEarlierOnesStay)
{
    const QString file = writeScript("CREATE TABLE t (Name VARCHAR(40))\nGO\nINSERT INTO t VALUES ('x')\nGO\n"
                                     "INSERT INTO missing_table VALUES (1)\nGO\nINSERT INTO t VALUES ('y')\n");
    // The third batch fails, so the first two stay and the fourth never runs ('y' is absent). One
    // error message shows the fixed prefix followed by a reason.
    EXPECT_FALSE(ExecSQLScript(db(), file));
    EXPECT_EQ(names(), QStringList{QStringLiteral("x")});
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("执行SQL脚本文件错误！原因："))) << messages.lastText().toStdString();
    EXPECT_GT(messages.lastText().size(), QStringLiteral("执行SQL脚本文件错误！原因：").size());
    EXPECT_EQ(messages.shown().first().icon, MessageIcon::Error);
    EXPECT_EQ(messages.shown().first().caption, QString());
}

TEST_P(SqlScriptTest, AMissingFileIsTold)
{
    const QString file = QDir(testsupport::scratchFolder(QStringLiteral("script"))).filePath(QStringLiteral("none.sql"));
    EXPECT_FALSE(ExecSQLScript(db(), file));
    ASSERT_EQ(messages.shown().size(), 1);
    // The full path appears inside the text, shown as information with caption "提示", and nothing
    // runs.
    EXPECT_EQ(messages.lastText(), QStringLiteral("文件") + file + QStringLiteral("不存在!"));
    EXPECT_EQ(messages.shown().first().caption, QStringLiteral("提示"));
    EXPECT_EQ(messages.shown().first().icon, MessageIcon::Information);
}

JY_BOTH_ENGINES(SqlScriptTest);

} // namespace
