/*
 * Sets up the brand list window over the JBBrand table, with a TfrmBrandEdit built as its
 * single-row editor.
 */
#include "basedata/frmbrandinfo.h"

#include "basedata/frmbrandedit.h"

TfrmBrandInfo::TfrmBrandInfo(QWidget *owner) : TfrmRootBaseInfo(QStringLiteral("frmBrandInfo"), owner)
{
    setWindowTitle(QStringLiteral("品牌资料"));
    strMDataSQL = QStringLiteral("SQLBrand");
    strMTableName = QStringLiteral("JBBrand");
    frmSRootSet = new TfrmBrandEdit(this);
}
