/*
 * Checks a proposed organisation code, tells whether the account set still lets the code change,
 * and passes a saved code to the login context and then the register.
 */
#include "basedata/organcode.h"

#include "app/accountregister.h"
#include "app/logincontext.h"
#include "app/registerservice.h"
#include "platform/database.h"

#include <QtCore/QDebug>

// The tests run in order: "0123" gets the leading-zero message, "12a4" the length one and "2000"
// the upper-bound one.
QString OrganCodeRefusal(const QString &code)
{
    const QString wrongLength = QStringLiteral("机构标志应为4位数！");
    if (code.size() != 4)
        return wrongLength;
    if (code.startsWith(u'0'))
        return QStringLiteral("机构标志第一位数不能为0 ！");
    for (const QChar c : code)
        if (c < u'0' || c > u'9')
            return wrongLength; // four characters, but not four digits
    if (code.toInt() > 1999)
        return QStringLiteral("机构标志不能大于1999！");
    return {};
}

bool OrganCodeLocked(Database &account)
{
    return account.exists(QStringLiteral("SELECT 1 FROM V_CheckUsedFlag"));
}

void PublishOrganCode(RegisterService &reg, LoginContext &ctx, const QString &code)
{
    // The context is updated first, so it holds the new code even when the register is closed or
    // fails.
    ctx.OrgDptNo = code;
    if (!reg.isOpen())
        return;
    try {
        accountregister::setOrgDptNo(reg, ctx.AccountNo, code);
    } catch (const DbError &e) {
        qWarning().noquote() << "The register keeps its organisation code until the next login:" << e.message();
    }
}
