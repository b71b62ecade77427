/*
 * Builds pieces several base-data windows share: a pick row in an edit dialog, the Enter key that
 * presses that row's button, and report menu entries copied from the main menu.
 */
#include "basedata/windowparts.h"

#include "app/frmmain.h"
#include "app/mainmenu.h"
#include "app/windowlookup.h"
#include "framework/dbcontrols.h"
#include "framework/formparts.h"
#include "framework/frmrootbaseinfo.h"
#include "framework/frmrootset.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

PickField addPickField(TfrmRootSet &dialog, const QString &label, const QString &nameField, const char *buttonName)
{
    auto *row = new QWidget(dialog.pnlBody);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    PickField f;
    f.edit = new TDBEdit(row);
    f.edit->setObjectName(QStringLiteral("sui") + nameField);
    f.edit->setReadOnly(true);
    // The edit is bound by field name only, and the data set is attached later. Because it is
    // read-only it never writes what it shows, so only the button changes the value.
    f.edit->setDataField(nullptr, nameField);
    f.button = makeButton(QStringLiteral("......."), buttonName, row);
    layout->addWidget(f.edit, 1);
    layout->addWidget(f.button);
    dialog.bodyLayout()->addRow(label, row);
    return f;
}

bool pressPickButton(QKeyEvent *event, const PickField &field)
{
    // Returns true only when Enter was handled here, so the caller can stop the key from going
    // further.
    if (!enterInside(event, field.edit) || !field.button->isEnabled())
        return false;
    field.button->click();
    return true;
}

void AddReportMenuItems(TfrmRootBaseInfo &list, const QStringList &menuNames)
{
    auto *main = qobject_cast<TfrmMain *>(FindForm(QStringLiteral("frmMain")));
    if (!main || !main->mainMenu)
        return;
    for (const QString &name : menuNames) {
        // Names the main menu does not have are skipped without notice.
        if (name == QLatin1String("-"))
            list.suipopReport->addSeparator();
        else if (QAction *item = main->mainMenu->item(name))
            list.AddReportMenuItem(list.suipopReport, item);
    }
}
