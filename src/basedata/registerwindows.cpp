/*
 * Fills the window registry and the picker services with the base-data windows. Each main-menu
 * window goes into the registry under its class name, with its window kind and module name. Each
 * category tree is registered twice under one key: as a dialog in the registry and as a type
 * picker. The selection windows are registered only as pickers. Other code asks for windows by
 * these keys, as the condition dialog asks for TfrmSelectClient or TfrmGoodsType, so renaming a
 * key leaves those callers without a window.
 */
#include "basedata/registerwindows.h"

#include "app/windowregistry.h"
#include "basedata/categorytrees.h"
#include "basedata/frmbrandinfo.h"
#include "basedata/frmemployeeinfo.h"
#include "basedata/frmorgan.h"
#include "basedata/frmselectlotno.h"
#include "basedata/frmstoreinfo.h"
#include "basedata/pickers.h"

namespace basedata {

namespace {

// Keeps both registrations of a category tree under one key, so the dialog the menu opens and the
// picker the look-ups open always share a name.
template<typename T>
void addTree(WindowRegistry &registry, const QString &key, const QString &moduleName)
{
    registry.add<T>(key, WindowKind::Dialog, moduleName);
    registerTypePicker<T>(key);
}

} // namespace

void registerWindows(WindowRegistry &registry)
{
    registry.add<TfrmOrgan>(QStringLiteral("TfrmOrgan"), WindowKind::Dialog, QStringLiteral("frmOrgan"));
    registry.add<TfrmEmployeeInfo>(QStringLiteral("TfrmEmployeeInfo"), WindowKind::MdiChild,
                                   QStringLiteral("frmEmployeeInfo"));
    registry.add<TfrmStoreInfo>(QStringLiteral("TfrmStoreInfo"), WindowKind::MdiChild, QStringLiteral("frmStoreInfo"));
    registry.add<TfrmBrandInfo>(QStringLiteral("TfrmBrandInfo"), WindowKind::MdiChild, QStringLiteral("frmBrandInfo"));

    addTree<TfrmSupplierType>(registry, QStringLiteral("TfrmSupplierType"), QStringLiteral("frmSupplierType"));
    addTree<TfrmClientTpye>(registry, QStringLiteral("TfrmClientTpye"), QStringLiteral("frmClientTpye"));
    addTree<TfrmGoodsType>(registry, QStringLiteral("TfrmGoodsType"), QStringLiteral("frmGoodsType"));
    addTree<TfrmDepartMent>(registry, QStringLiteral("TfrmDepartMent"), QStringLiteral("frmDepartMent"));
    addTree<TfrmExpenseType>(registry, QStringLiteral("TfrmExpenseType"), QStringLiteral("frmExpenseType"));
    addTree<TfrmAccountObj>(registry, QStringLiteral("TfrmAccountObj"), QStringLiteral("frmAccountObj"));

    registerPickerWindow<TfrmSelectEmployee>(QStringLiteral("TfrmSelectEmployee"));
    registerPickerWindow<TfrmSelectClient>(QStringLiteral("TfrmSelectClient"));
    registerPickerWindow<TfrmSelectSupplier>(QStringLiteral("TfrmSelectSupplier"));
    registerPickerWindow<TfrmSelectRePay>(QStringLiteral("TfrmSelectRePay"));
    registerPickerWindow<TfrmSelectStore>(QStringLiteral("TfrmSelectStore"));
    registerPickerWindow<TfrmSelectExpense>(QStringLiteral("TfrmSelectExpense"));
    registerPickerWindow<TfrmSelectGoodsOne>(QStringLiteral("TfrmSelectGoodsOne"));
    registerPickerWindow<TfrmSelectCards>(QStringLiteral("TfrmSelectCards"));
    registerPickerWindow<TfrmSelectQTShop>(QStringLiteral("TfrmSelectQTShop"));
    registerPickerWindow<TfrmSelectCashier>(QStringLiteral("TfrmSelectCashier"));
    registerPickerWindow<TfrmSelectWCenter>(QStringLiteral("TfrmSelectWCenter"));
    registerPickerWindow<TfrmSelectProcess>(QStringLiteral("TfrmSelectProcess"));
    registerPickerWindow<TfrmSelectTableName>(QStringLiteral("TfrmSelectTableName"));
    // These three pickers get their pick function directly instead of going through
    // registerPickerWindow. The goods list and the multi-employee list use pickRowsWith for their
    // class; the lot-number choice uses pickLotNo.
    services::registerPicker(QStringLiteral("TfrmSelectGoods"), &pickRowsWith<TfrmSelectGoods>);
    services::registerPicker(QStringLiteral("TfrmselectMutilEmploy"), &pickRowsWith<TfrmselectMutilEmploy>);
    services::registerPicker(QStringLiteral("TfrmSelectLotNo"), &pickLotNo);
}

} // namespace basedata
