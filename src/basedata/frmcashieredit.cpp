/*
 * Edits one cashier row: code, name, password, a shop looked up from QTShop, and a premium base
 * chosen from two fixed lookup rows (0 gross sales, 1 net sales) with its rate. New rows default
 * the base to 0. Saving needs code, name, password and shop, checked in that order, and the &&
 * chain stops at the first gap.
 */
#include "basedata/frmcashieredit.h"

#include "app/dmfm.h"
#include "framework/dbcontrols.h"
#include "platform/services.h"


TfrmCashierEdit::TfrmCashierEdit(QWidget *owner) : TfrmRootSet(QStringLiteral("frmCashierEdit"), owner)
{
    setWindowTitle(QStringLiteral("收银员资料编辑"));
    suidbCashierCode = addEdit(QStringLiteral("收银员代码"), QStringLiteral("CashierCode"));
    suidbCashierName = addEdit(QStringLiteral("收银员名称"), QStringLiteral("CashierName"));
    suidbPassword = addEdit(QStringLiteral("密    码"), QStringLiteral("Password"));
    suidbPassword->setEchoMode(QLineEdit::Password);
    suidbShopNo = addLookup(QStringLiteral("零 售 店"), QStringLiteral("ShopNo"));
    suidbPremiumType = addLookup(QStringLiteral("奖金基数"), QStringLiteral("PremiumType"));
    suidbPremiumType->setLookupRows({{0, QStringLiteral("毛销售额")}, {1, QStringLiteral("净销售额")}});
    addEdit(QStringLiteral("奖金率(%)"), QStringLiteral("PremiumRate"));
}

void TfrmCashierEdit::IniForm()
{
    TfrmRootSet::IniForm();
    // The shop list is reloaded on each IniForm, so shops added since the last opening appear.
    suidbShopNo->loadLookup(sharedConnection(), QStringLiteral("SELECT ShopNo, ShopNAme FROM QTShop ORDER BY ShopCode"));
    if (intEdit == 1)
        SetFieldValue(QStringLiteral("PremiumType"), 0);
}

bool TfrmCashierEdit::CheckData()
{
    return requireText(suidbCashierCode, QStringLiteral("收银员代码不能为空!"))
        && requireText(suidbCashierName, QStringLiteral("收银员名称不能为空!"))
        && requireText(suidbPassword, QStringLiteral("密码不能为空!"))
        && requireText(suidbShopNo, QStringLiteral("零售店不能为空!"));
}
