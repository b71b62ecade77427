/*
 * Decides what happens to an exception that reached the top. The shared connection is tested and,
 * when it no longer answers, reopened on the logged-in account database. A connection that comes
 * back is handled silently, while a sound connection means the failure itself is shown.
 * handleCurrentException turns the rethrown exception into a message, and runGuarded routes an
 * action's exceptions the same way.
 */
#include "app/reconnect.h"

#include "app/dbconnect.h"
#include "app/dmfm.h"
#include "app/logincontext.h"
#include "platform/services.h"

#include <QtCore/QDebug>
#include <QtCore/QScopedValueRollback>

ReconnectResult ReconnectSharedConnection(TDMFM &dm, const LoginContext &ctx)
{
    Database &db = dm.PADOConnetion1;
    // Before an account set is chosen there is nothing to reconnect.
    if (ctx.DBName.isEmpty() || CheckAccountDB(db))
        return ReconnectResult::Sound;
    const ConnectionSettings previous = db.settings();
    db.close();
    try {
        ConnectionSettings s = settingsForDatabase(previous, ctx.DBName);
        s.connectTimeout = 15;
        db.open(s);
        return ReconnectResult::Reconnected;
    } catch (const DbError &) {
        ShowAdminError(QStringLiteral("无法连接到服务器！ 系统将退出。"), QStringLiteral("提示"));
        return ReconnectResult::Failed;
    }
}

bool HandleUncaughtException(const QString &what)
{
    // The static flag catches an exception raised while reconnecting or showing the error. Such a
    // failure is only logged and returns true, so the program goes on.
    static bool busy = false;
    if (busy) {
        qWarning() << "Exception while handling an exception:" << what;
        return true;
    }
    // The rollback clears the flag even when the reconnect or ShowError throws.
    const QScopedValueRollback<bool> guard(busy, true);
    TDMFM *dm = TDMFM::instance();
    const ReconnectResult r = dm ? ReconnectSharedConnection(*dm, loginContext()) : ReconnectResult::Sound;
    if (r == ReconnectResult::Sound)
        ShowError(what); // a failure nobody caught is still told
    return r != ReconnectResult::Failed;
}

bool handleCurrentException()
{
    try {
        throw;
    } catch (const DbError &e) {
        return HandleUncaughtException(e.message());
    } catch (const std::exception &e) {
        return HandleUncaughtException(QString::fromUtf8(e.what()));
    } catch (...) {
        return HandleUncaughtException(QStringLiteral("未知错误"));
    }
}

bool runGuarded(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (...) {
        return handleCurrentException();
    }
}
