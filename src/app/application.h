#pragma once

#include <QtWidgets/QApplication>

// The application object of the program: an exception that no code caught is
// taken at the edge of the event loop (never let through it) and goes to the
// handler that reconnects a lost connection.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
