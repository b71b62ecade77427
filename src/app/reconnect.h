#pragma once

#include <QtCore/QString>

#include <exception>
#include <functional>

class TDMFM;
struct LoginContext;

enum class ReconnectResult {
    Sound,       // the connection answers: nothing was changed
    Reconnected, // it was lost and is open again
    Failed,      // it could not be opened again: the program ends
};

// After an exception that nobody caught: when the shared connection no longer
// answers, open it again on the account database (15 seconds to connect);
// when that fails, "无法连接到服务器！ 系统将退出。".
ReconnectResult ReconnectSharedConnection(TDMFM &dm, const LoginContext &ctx);

// The application's handler of uncaught exceptions: reconnects where the
// connection was lost, otherwise shows the failure. Returns false when the
// program must end. A failure inside the handler is not handled again.
bool HandleUncaughtException(const QString &what);

// Called inside a catch block: hands the exception being handled to
// HandleUncaughtException.
bool handleCurrentException();

// Runs an action (a menu command) so that an exception it throws goes to the
// handler instead of crossing the event loop. False when the program must end.
bool runGuarded(const std::function<void()> &action);
