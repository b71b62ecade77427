#include "accountdb/schema.h"
#include "accountdb/tables.h"

#include <QtCore/QStringList>

namespace schema {

namespace {

// The documents of every area: an account set that holds one of them holds
// business data. A new kind of document adds its header table here.
const QStringList documentTables = {
    // purchasing, sales, cash
    QStringLiteral("JHOrder"), QStringLiteral("JHReOrder"), QStringLiteral("XSOrder"), QStringLiteral("XSReOrder"),
    QStringLiteral("JHExpense"), QStringLiteral("XSExpense"), QStringLiteral("JHPay"), QStringLiteral("XSReceive"),
    QStringLiteral("CWExpense"), QStringLiteral("CWInCome"), QStringLiteral("CWBank"),
    // warehouse
    QStringLiteral("CKInitStore"), QStringLiteral("CKJHCheck"), QStringLiteral("CKXSCheck"), QStringLiteral("CKMove"),
    QStringLiteral("CKOtherInOut"), QStringLiteral("CKCombine"), QStringLiteral("CKDepart"), QStringLiteral("CKCheck"),
    QStringLiteral("CKSaveCheck"), QStringLiteral("CKWholeCheck"), QStringLiteral("CKLose"), QStringLiteral("CKAdjustPc"),
    // production, outsourcing, quality, costing
    QStringLiteral("SCMPlan"), QStringLiteral("SCOrder"), QStringLiteral("SCTakeMaterial"),
    QStringLiteral("SCReturnMaterial"), QStringLiteral("SCInStoreOrder"), QStringLiteral("SCProcess"),
    QStringLiteral("SCMove"), QStringLiteral("SCHB"), QStringLiteral("SCMrp"), QStringLiteral("WWOrder"),
    QStringLiteral("WWTakeMaterial"), QStringLiteral("WWReturnMaterial"), QStringLiteral("WWInStoreOrder"),
    QStringLiteral("ZJJHCheck"), QStringLiteral("ZJXSCheck"), QStringLiteral("ZJSCCheck"), QStringLiteral("ZJWWCheck"),
    QStringLiteral("ZJCKCheck"), QStringLiteral("CBMain"),
    // wages, attendance, retail
    QStringLiteral("GZWageOrder"), QStringLiteral("GZKQOrder"), QStringLiteral("GZJSJJOrder"), QStringLiteral("HRAdjust"),
    QStringLiteral("QTSaleORder"),
};

} // namespace

QString checkUsedFlagSql(const Schema &s)
{
    // One row per kind of document that has any; EXISTS stops at the first.
    QStringList parts;
    for (const QString &table : documentTables)
        if (const Table *t = s.find(table))
            parts << QStringLiteral("SELECT CAST('%1' AS VARCHAR(63)) AS TableName WHERE EXISTS (SELECT 1 FROM %1)")
                         .arg(t->name);
    if (parts.isEmpty())
        return QStringLiteral("SELECT CAST(NULL AS VARCHAR(63)) AS TableName WHERE 1 = 0");
    return parts.join(QStringLiteral(" UNION ALL "));
}

void addCheckUsedFlagView(Schema &s)
{
    s.view(QStringLiteral("V_CheckUsedFlag"), checkUsedFlagSql(s));
}

} // namespace schema
