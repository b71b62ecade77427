/*
 * Keeps a pointer to the most recently built data module, so routines reach the shared connection
 * without being passed it; destroying any other module leaves the pointer alone.
 */
#include "app/dmfm.h"

namespace {
TDMFM *g_instance = nullptr;
}

TDMFM::TDMFM(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DMFM"));
    g_instance = this;
}

TDMFM::~TDMFM()
{
    if (g_instance == this)
        g_instance = nullptr;
}

TDMFM *TDMFM::instance()
{
    return g_instance;
}

Database &sharedConnection()
{
    if (!g_instance)
        throw DbError(ErrorClass::ConnectionLost, QStringLiteral("数据库连接未打开"));
    return g_instance->PADOConnetion1;
}
