#include "app/application.h"

#include "app/reconnect.h"

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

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
