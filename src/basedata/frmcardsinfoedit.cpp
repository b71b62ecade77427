/*
 * Builds the card editor's rows, each bound to a card field, and keeps two of them in step with
 * the combos: the discount rate is visible only under the fixed-discount sales type, and the card
 * amount only for stored-value cards. IniForm runs the base setup, fills starting values when
 * intEdit is 1, then applies that visibility. CheckData stops at the first failing rule and puts
 * focus on the field at fault.
 */
#include "basedata/frmcardsinfoedit.h"

#include "app/logincontext.h"
#include "framework/dbcontrols.h"
#include "framework/formparts.h"
#include "platform/decimal.h"
#include "platform/services.h"

#include <QtCore/QDate>
#include <QtWidgets/QFormLayout>

namespace {

// These strings are compared with the combos' current text in several places, so they must match
// the combo items exactly.
const QString FixedDiscount = QStringLiteral("固定折扣");
const QString StoredValue = QStringLiteral("储值卡");

} // namespace

TfrmCardsInfoEdit::TfrmCardsInfoEdit(QWidget *owner) : TfrmRootSet(QStringLiteral("frmCardsInfoEdit"), owner)
{
    setWindowTitle(QStringLiteral("会员卡/储值卡编辑"));
    resize(485, 560);
    suidbCardsCode = addEdit(QStringLiteral("卡 编 号"), QStringLiteral("CardsCode"));
    addEdit(QStringLiteral("持 卡 人"), QStringLiteral("HolderNAme"));
    suidbCardType = addCombo(QStringLiteral("卡 类 型"), QStringLiteral("CardType"), {QStringLiteral("普通会员卡"), StoredValue});
    suidbSalesType = addCombo(QStringLiteral("优惠方式"), QStringLiteral("SalesType"),
                              {QStringLiteral("会员价消费"), QStringLiteral("累计积分折扣"), FixedDiscount});
    suidbDiscount = addEdit(QStringLiteral("折 扣 率"), QStringLiteral("Discount"));
    addEdit(QStringLiteral("密    码"), QStringLiteral("Password"))->setEchoMode(QLineEdit::Password);
    addCombo(QStringLiteral("性    别"), QStringLiteral("Sex"), {QStringLiteral("男"), QStringLiteral("女")});
    suidbSendDate = addEdit(QStringLiteral("发卡日期"), QStringLiteral("SendDate"));
    suidbBeginDate = addEdit(QStringLiteral("有效日期"), QStringLiteral("BeginDate"));
    addEdit(QStringLiteral("电    话"), QStringLiteral("Telephone"));
    addEdit(QStringLiteral("生    日"), QStringLiteral("BirhtDate"));
    addEdit(QStringLiteral("地    址"), QStringLiteral("Address"));
    addEdit(QStringLiteral("邮    编"), QStringLiteral("PostNo"));
    suidbAmount = addEdit(QStringLiteral("卡内金额"), QStringLiteral("Amount"));
    // Kept by the issuing and by the till.
    addEdit(QStringLiteral("发 卡 人"), QStringLiteral("SendOperator"))->setReadOnly(true);
    addEdit(QStringLiteral("消费次数"), QStringLiteral("TotalSaleCount"))->setReadOnly(true);
    addEdit(QStringLiteral("消费金额"), QStringLiteral("TotalSaleAmount"))->setReadOnly(true);
    addCheck(QStringLiteral("停用"), QStringLiteral("StopFlag"));

    // Either combo changing re-evaluates both rows, because showByKind reads both combos.
    connect(suidbSalesType, &QComboBox::currentTextChanged, this, &TfrmCardsInfoEdit::showByKind);
    connect(suidbCardType, &QComboBox::currentTextChanged, this, &TfrmCardsInfoEdit::showByKind);
    // Another way of favouring the card has no discount rate.
    connect(suidbSalesType, &QComboBox::activated, this, [this] {
        if (suidbSalesType->currentText() != FixedDiscount)
            SetFieldValue(QStringLiteral("Discount"), QVariant());
    });
}

void TfrmCardsInfoEdit::IniForm()
{
    TfrmRootSet::IniForm();
    // The starting values are written only after the base IniForm has run, so they land on the row
    // it prepared.
    if (intEdit == 1) {
        SetFieldValue(QStringLiteral("SendDate"), QDate::currentDate());
        SetFieldValue(QStringLiteral("Amount"), 0);
        SetFieldValue(QStringLiteral("SendOperator"), loginContext().UserName);
        SetFieldValue(QStringLiteral("Password"), QVariant());
    }
    // Called explicitly because the text-changed signals do not fire when the loaded combo text is
    // the same as before.
    showByKind();
}

void TfrmCardsInfoEdit::showByKind()
{
    bodyLayout()->setRowVisible(suidbDiscount, suidbSalesType->currentText() == FixedDiscount);
    bodyLayout()->setRowVisible(suidbAmount, suidbCardType->currentText() == StoredValue);
}

bool TfrmCardsInfoEdit::CheckData()
{
    if (!requireText(suidbCardsCode, QStringLiteral("卡编号不能为空"))
        || !requireText(suidbCardType, QStringLiteral("卡类型不能为空"))
        || !requireText(suidbSalesType, QStringLiteral("优惠方式不能为空")))
        return false;
    // Both dates are parsed as ISO yyyy-MM-dd text; an empty or differently formatted entry gives
    // an invalid date, and the order check is then skipped rather than refused.
    const QDate sent = QDate::fromString(suidbSendDate->text().trimmed(), Qt::ISODate);
    const QDate valid = QDate::fromString(suidbBeginDate->text().trimmed(), Qt::ISODate);
    // A validity date equal to the issue date passes; only a strictly earlier one is refused.
    if (sent.isValid() && valid.isValid() && valid < sent) {
        ShowHint(QStringLiteral("有效日期不能小于发卡日期！"));
        suidbBeginDate->setFocus();
        return false;
    }
    // The rate is read even while its row is hidden, so a leftover value under another sales type
    // is still checked below.
    const QString rate = suidbDiscount->text().trimmed();
    if (suidbSalesType->currentText() == FixedDiscount && rate.isEmpty()) {
        ShowBox(QStringLiteral("提示"), QStringLiteral("折扣率不能为空！"));
        suidbDiscount->setFocus();
        return false;
    }
    // This applies to any non-empty rate, whatever the sales type: "0" or "-5" has sign <= 0 and
    // is refused, while "0.9" passes.
    if (!rate.isEmpty() && Decimal::fromString(rate).sign() <= 0) {
        ShowBox(QStringLiteral("提示"), QStringLiteral("折扣率必须大于0！"));
        suidbDiscount->setFocus();
        return false;
    }
    return true;
}
