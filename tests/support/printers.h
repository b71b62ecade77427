/*
 * Gives Google Test readable output for Decimal, QString, QVariant and Engine values: it finds
 * these PrintTo overloads when a failed check prints its operands.
 */
#pragma once

#include "platform/decimal.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <ostream>

// Readable values in test failure messages.
inline void PrintTo(const Decimal &d, std::ostream *os) { *os << d.toString().toStdString(); }
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QVariant &v, std::ostream *os)
{
    *os << v.typeName() << "(" << v.toString().toStdString() << ")";
}

#include "platform/database.h"
inline void PrintTo(Engine e, std::ostream *os) { *os << engineName(e).toStdString(); }
