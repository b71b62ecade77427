/*
 * Starts the program through steps a subclass can replace. It sets the display name, creates the
 * main window, the data module and the office-message window, then runs IniMain. If IniMain
 * returns false or throws, run returns without showing a window or entering the event loop.
 */
#include "app/program.h"

#include "app/dmfm.h"
#include "app/frmmain.h"
#include "app/frmoarec.h"
#include "app/reconnect.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>

Program::~Program() = default;

std::unique_ptr<TfrmMain> Program::createMainWindow()
{
    return std::make_unique<TfrmMain>();
}

std::unique_ptr<TDMFM> Program::createDataModule()
{
    return std::make_unique<TDMFM>();
}

TfrmOARec *Program::createOARec()
{
    return new TfrmOARec;
}

int Program::execLoop(QApplication &app)
{
    return app.exec();
}

int Program::run(QApplication &app)
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("澜拓工厂管理软件"));
    std::unique_ptr<TfrmMain> main = createMainWindow();
    std::unique_ptr<TDMFM> dm = createDataModule();
    // Never shown; it frees itself should anyone show and close it.
    QPointer<TfrmOARec> oaRec = createOARec();
    int result = 0;
    bool started = false;
    try {
        started = main->IniMain();
    } catch (...) {
        // Told like any failure nobody caught; the program ends before its loop.
        handleCurrentException();
        result = 1;
    }
    if (started) {
        // The connection is queued, so quit runs only after the main window's own exit handling
        // has returned to the event loop.
        QObject::connect(main.get(), &TfrmMain::exitConfirmed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        main->showMaximized();
        result = execLoop(app);
    }
    // The main window is destroyed first while the data module still lives; dm goes only when run
    // returns.
    main.reset();
    delete oaRec.data();
    return result;
}
