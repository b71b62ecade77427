/*
 * Handles account-set versions as whole hundredths, so 105 is shown as "1.05" and stored in
 * XTUpgrade as a two-place decimal.
 */
#include "accountdb/versions.h"

#include "platform/database.h"
#include "platform/decimal.h"

namespace accountdb {

int shippedVersion()
{
    return 100;
}

QString versionText(int hundredths)
{
    return Decimal::fromMantissa(hundredths, 2).toString(2);
}

int accountVersion(Database &db)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT max(CurrVersion) FROM XTUpgrade"));
    if (v.isNull())
        return 0;
    Decimal d;
    // The driver may return a decimal, a double or text. Each is converted to Decimal, and
    // withScale(2).mantissa() turns 1.05 into 105.
    if (v.metaType().id() == qMetaTypeId<Decimal>())
        d = v.value<Decimal>();
    else if (v.metaType().id() == QMetaType::Double)
        d = Decimal::fromDouble(v.toDouble(), 2);
    else
        d = Decimal::fromString(v.toString());
    return int(d.withScale(2).mantissa());
}

} // namespace accountdb
