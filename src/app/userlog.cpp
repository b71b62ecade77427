/*
 * Writes operator log rows to XTUserLog. writeUserLog inserts a single row on a given connection,
 * and WriteUserLog wraps it for the shared connection, turning failures into a message.
 */
#include "app/userlog.h"

#include "app/dmfm.h"
#include "app/servertime.h"
#include "platform/dialect.h"
#include "platform/services.h"

void writeUserLog(Database &db, const QString &userName, const QString &content)
{
    // The time comes from an engine-specific expression for the server's clock, so rows from
    // different computers are ordered by one clock.
    db.exec(QStringLiteral("INSERT INTO XTUserLog (UserNo, ActionDate, Computer, ActionContent) "
                           "VALUES (:UserNo, %1, :Computer, :ActionContent)")
                .arg(dialect::serverNowExpr(db.engine())),
            {{QStringLiteral("UserNo"), userName},
             {QStringLiteral("Computer"), GetLocalComputerName()},
             {QStringLiteral("ActionContent"), content}});
}

bool WriteUserLog(const QString &userName, const QString &content)
{
    try {
        writeUserLog(sharedConnection(), userName, content);
        return true;
    } catch (const DbError &) {
        ShowError(QStringLiteral("日志写入错误，连接服务器失败或日志已满！"));
        return false;
    }
}
