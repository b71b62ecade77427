/*
 * Builds the brand record editor on TfrmRootSet: ten fields bound to their columns plus a stop
 * flag. CheckData requires the brand code and the name.
 */
#include "basedata/frmbrandedit.h"

#include "framework/dbcontrols.h"

TfrmBrandEdit::TfrmBrandEdit(QWidget *owner) : TfrmRootSet(QStringLiteral("frmBrandEdit"), owner)
{
    setWindowTitle(QStringLiteral("品牌资料编辑"));
    // Only the code and name editors are kept, because CheckData needs them.
    suidbBrandCode = addEdit(QStringLiteral("品牌编号"), QStringLiteral("BrandCode"));
    suidbBrandName = addEdit(QStringLiteral("品牌名称"), QStringLiteral("BrandName"));
    addEdit(QStringLiteral("产    地"), QStringLiteral("ProduceArea"));
    addEdit(QStringLiteral("厂    家"), QStringLiteral("ProducerName"));
    addEdit(QStringLiteral("法    人"), QStringLiteral("LegName"));
    addEdit(QStringLiteral("电    话"), QStringLiteral("Telephone"));
    addEdit(QStringLiteral("传    真"), QStringLiteral("Fax"));
    addEdit(QStringLiteral("  Email"), QStringLiteral("Email"));
    addEdit(QStringLiteral("网    址"), QStringLiteral("Url"));
    addMemo(QStringLiteral("备    注"), QStringLiteral("Memo"));
    addCheck(QStringLiteral("停用"), QStringLiteral("StopFlag"));
}

bool TfrmBrandEdit::CheckData()
{
    // The && stops at the first failure, so the name is not checked while the code is empty.
    return requireText(suidbBrandCode, QStringLiteral("品牌编号不能为空"))
        && requireText(suidbBrandName, QStringLiteral("品牌名称不能为空"));
}
