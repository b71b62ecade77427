/*
 * Splits SQL scripts into batches at lines reading "GO" and runs them on the database, reading
 * script files as UTF-8 or as GB18030. ExecSQLScript checks that the file exists, reads it with
 * readScriptFile, then hands the text to runSqlScript, which takes its batches from
 * splitSqlBatches. Database errors surface as DbError and become a message box at the top.
 */
#include "app/sqlscript.h"

#include "app/infobox.h"
#include "platform/database.h"
#include "platform/services.h"
#include "platform/sqltext.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringDecoder>

QStringList splitSqlBatches(const QString &script)
{
    QStringList batches;
    QString collected;
    // A batch is kept only when splitStatements finds at least one statement in it, so runs of
    // "GO" or blank stretches add nothing.
    auto flush = [&] {
        if (!sqltext::splitStatements(collected).isEmpty())
            batches << collected;
        collected.clear();
    };
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = script.split(lineEnd);
    // A script ending in a line end splits into a trailing empty element: "a\nGO\n" gives ["a",
    // "GO", ""], and the last one is dropped.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the file's final line end
    for (const QString &line : lines) {
        // The whole line must match, so " GO" or "GO;" stays inside the batch as text.
        if (line.compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0)
            flush();
        else
            collected += line + QStringLiteral("\r\n");
    }
    flush();
    return batches;
}

void runSqlScript(Database &db, const QString &script)
{
    for (const QString &batch : splitSqlBatches(script)) {
        // PostgreSQL gets the batch as one call; other engines have it cut into statements below.
        if (db.engine() == Engine::Postgres) {
            db.exec(batch);
            continue;
        }
        // Qt's SQLite driver runs one statement per call.
        for (const QString &statement : sqltext::splitStatements(batch))
            db.exec(statement);
    }
}

QString readScriptFile(const QString &fileName)
{
    QFile f(fileName);
    // The open failure is thrown as DbError so that ExecSQLScript's handler reports it like a
    // failing batch.
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(ErrorClass::Other, f.errorString() + QStringLiteral("：") + QDir::toNativeSeparators(fileName));
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // hasError is set by any invalid UTF-8 sequence, and then the whole file is decoded again with
    // the fallback.
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GB18030");
    // GB18030 is only valid when Qt was built with a codec that provides it; otherwise the
    // system's local 8-bit encoding is used.
    return gbk.isValid() ? QString(gbk.decode(bytes)) : QString::fromLocal8Bit(bytes);
}

bool ExecSQLScript(Database &db, const QString &fileName)
{
    // isFile is also false for a directory, which gets the same message.
    if (!QFileInfo(fileName).isFile()) {
        ShowInfoBox(QStringLiteral("文件%1不存在!").arg(fileName), QStringLiteral("提示"));
        return false;
    }
    try {
        runSqlScript(db, readScriptFile(fileName));
        return true;
    } catch (const DbError &e) {
        ShowAdminError(QStringLiteral("执行SQL脚本文件错误！原因：") + e.message(), QString());
        return false;
    }
}
