/*
 * Installs the Fusion style and wraps event delivery so an exception leaving any handler ends
 * here. When handleCurrentException declines it, the program exits with code 1.
 */
#include "app/application.h"

#include "app/reconnect.h"

#include <QtWidgets/QStyleFactory>

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (!handleCurrentException())
            QCoreApplication::exit(1);
    }
    return false;
}
