#pragma once

#include "app/registerservice.h"
#include "platform/database.h"

#include <QtCore/QObject>

// The data module: the one shared account-set connection of the program and
// the register service on a connection of its own. The program entry creates
// it once; windows and routines borrow the connection, nothing else owns it.
class TDMFM : public QObject
{
    Q_OBJECT
public:
    explicit TDMFM(QObject *parent = nullptr);
    ~TDMFM() override;

    // The data module the program created; null before and after.
    static TDMFM *instance();

    Database PADOConnetion1; // the shared account-set connection
    RegisterService Register;
};

// The shared account-set connection; throws DbError when there is no data module.
Database &sharedConnection();
