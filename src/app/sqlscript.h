#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class Database;

// SQL scripts as the program runs them (the register script, the upgrade
// scripts): batches end at lines that read "GO" in any letter case with
// nothing else on the line; a last batch without its "GO" runs too.

// The batches of a script, each line ended by "\r\n"; batches holding no
// statement are left out.
QStringList splitSqlBatches(const QString &script);
// Runs the batches in order: on SQLite statement by statement, on PostgreSQL
// each batch whole. Nothing is undone here; throws DbError.
void runSqlScript(Database &db, const QString &script);
// A script file's text: UTF-8, or the Chinese 8-bit code page (GBK) when the
// bytes are no UTF-8.
QString readScriptFile(const QString &fileName);

// Runs a script file. A missing file: "文件%s不存在!"; a failing batch:
// "执行SQL脚本文件错误！原因：" and the server's message. False on either.
bool ExecSQLScript(Database &db, const QString &fileName);
