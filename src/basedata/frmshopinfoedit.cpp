/*
 * Edits one retail shop row, with its warehouse picked from JBStore. Saving needs a code of at
 * most eight characters after trimming, then a name and a warehouse, checked in that order.
 */
#include "basedata/frmshopinfoedit.h"

#include "app/dmfm.h"
#include "framework/dbcontrols.h"
#include "platform/services.h"


TfrmShopInfoEdit::TfrmShopInfoEdit(QWidget *owner) : TfrmRootSet(QStringLiteral("frmShopInfoEdit"), owner)
{
    setWindowTitle(QStringLiteral("零售店资料编辑"));
    suidbShopCode = addEdit(QStringLiteral("店代码"), QStringLiteral("ShopCode"));
    suidbShopNAme = addEdit(QStringLiteral("店名称"), QStringLiteral("ShopNAme"));
    suidbStoreNo = addLookup(QStringLiteral("仓    库"), QStringLiteral("StoreNo"));
    addCheck(QStringLiteral("已使用"), QStringLiteral("IsRegist"));
    addMemo(QStringLiteral("备    注"), QStringLiteral("Memo"));
}

void TfrmShopInfoEdit::IniForm()
{
    TfrmRootSet::IniForm();
    // The warehouse list is reloaded on each IniForm.
    suidbStoreNo->loadLookup(sharedConnection(), QStringLiteral("SELECT StoreNo, StoreName FROM JBStore ORDER BY StoreCode"));
}

bool TfrmShopInfoEdit::CheckData()
{
    if (!requireText(suidbShopCode, QStringLiteral("店代码不能为空")))
        return false;
    // Length is counted in characters after trimming: nine characters fail, eight pass.
    if (suidbShopCode->text().trimmed().size() > 8) {
        ShowHint(QStringLiteral("店代码长度不能大于8"));
        suidbShopCode->setFocus();
        return false;
    }
    return requireText(suidbShopNAme, QStringLiteral("店名称不能为空"))
        && requireText(suidbStoreNo, QStringLiteral("店仓库不能为空"));
}
