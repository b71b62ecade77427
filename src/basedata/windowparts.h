#pragma once

#include <QtCore/QStringList>

class QKeyEvent;
class QPushButton;
class TDBEdit;
class TfrmRootBaseInfo;
class TfrmRootSet;

// Pieces the base-data windows share.

// A row of an edit dialog that shows the name of a row chosen elsewhere (a
// department, a keeper): a read-only edit bound to the joined name column and
// the button "......." that chooses.
struct PickField
{
    TDBEdit *edit;
    QPushButton *button;
};
PickField addPickField(TfrmRootSet &dialog, const QString &label, const QString &nameField, const char *buttonName);
// Enter in the edit presses the button, when the button is enabled.
bool pressPickButton(QKeyEvent *event, const PickField &field);

// Copies of main-menu items, by name, in a list's report popup; "-" is a
// separator. Nothing without a main window.
void AddReportMenuItems(TfrmRootBaseInfo &list, const QStringList &menuNames);
