/*
 * Sets up the warehouse list on the base-info form, with its catalogue query, its table JBStore
 * and a TfrmStoreEdit as the edit dialog. On show, report menu items are added after the base show
 * has run.
 */
#include "basedata/frmstoreinfo.h"

#include "basedata/frmstoreedit.h"
#include "basedata/windowparts.h"

TfrmStoreInfo::TfrmStoreInfo(QWidget *owner) : TfrmRootBaseInfo(QStringLiteral("frmStoreInfo"), owner)
{
    setWindowTitle(QStringLiteral("仓库资料"));
    strMDataSQL = QStringLiteral("SQLStore");
    strMTableName = QStringLiteral("JBStore");
    frmSRootSet = new TfrmStoreEdit(this);
}

void TfrmStoreInfo::FormShow()
{
    TfrmRootBaseInfo::FormShow();
    AddReportMenuItems(*this, {QStringLiteral("N183"), QStringLiteral("N195"), QStringLiteral("-"), QStringLiteral("N199"),
                               QStringLiteral("N202"), QStringLiteral("-"), QStringLiteral("N214"),
                               QStringLiteral("N215")});
}
