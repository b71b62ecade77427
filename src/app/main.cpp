#include "app/frmmain.h"

#include <QtWidgets/QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("澜拓工厂管理软件"));
    TfrmMain w;
    w.showMaximized();
    return app.exec();
}
