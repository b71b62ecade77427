#include "app/frmmain.h"

#include <QtWidgets/QMdiArea>

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent), m_mdi(new QMdiArea(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("钧岳工厂生产管理软件"));
    setCentralWidget(m_mdi);
}
