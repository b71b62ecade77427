/*
 * Turns a key press on a root window into a KeyOutcome. describeControl reads the focused widget
 * into a plain FocusedControl, and rootKeyOutcome decides from the key, its modifiers and that
 * description. The key may move the focus, close the window, open a developer tool or be left to
 * the control.
 */
#include "app/rootkeys.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QTreeView>

namespace {

bool keepsArrows(const FocusedControl &c, bool altHeld)
{
    switch (c.kind) {
    case ControlKind::Memo:
    case ControlKind::Tree:
    case ControlKind::KeepsArrows:
        return true;
    case ControlKind::ComboBox:
        return altHeld || c.listOpen;
    default:
        return false;
    }
}

KeyOutcome arrow(bool up, Qt::KeyboardModifiers modifiers, const FocusedControl &c)
{
    if (keepsArrows(c, modifiers.testFlag(Qt::AltModifier)))
        return KeyOutcome::LeaveToControl;
    const KeyOutcome leave = up ? KeyOutcome::PreviousControl : KeyOutcome::NextControl;
    switch (c.kind) {
    case ControlKind::DataGrid:
        // A data grid passes Up on only at its beginning and never passes Down on.
        return up && c.atBeginning ? leave : KeyOutcome::LeaveToControl;
    case ControlKind::StringGrid:
    case ControlKind::ListBox:
        if (up)
            return c.row <= 0 ? leave : KeyOutcome::LeaveToControl;
        // An empty list has row -1 and rowCount 0, so both Up and Down leave it.
        return c.row == c.rowCount - 1 ? leave : KeyOutcome::LeaveToControl;
    default:
        return leave;
    }
}

} // namespace

KeyOutcome rootKeyOutcome(int key, Qt::KeyboardModifiers modifiers, const FocusedControl &c)
{
    // The keypad flag is removed so keypad keys match the main ones. The developer keys need
    // exactly Ctrl+Shift+Alt, so adding Meta leaves the key to the control.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    const Qt::KeyboardModifiers devMods = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (c.kind == ControlKind::DataGrid || c.kind == ControlKind::Memo || c.kind == ControlKind::Tree)
            return KeyOutcome::LeaveToControl;
        return KeyOutcome::NextControl;
    case Qt::Key_Escape:
        return KeyOutcome::Close;
    case Qt::Key_Up:
        return arrow(true, mods, c);
    case Qt::Key_Down:
        return arrow(false, mods, c);
    case Qt::Key_A:
        return mods == devMods ? KeyOutcome::SqlCatalogueEditor : KeyOutcome::LeaveToControl;
    case Qt::Key_Z:
        return mods == devMods ? KeyOutcome::UpgradePackageMaker : KeyOutcome::LeaveToControl;
    default:
        return KeyOutcome::LeaveToControl;
    }
}

FocusedControl describeControl(const QWidget *w)
{
    FocusedControl c;
    if (!w)
        return c;
    // An editable combo box hands the focus to its line edit.
    if (auto *cb = qobject_cast<const QComboBox *>(w->parentWidget()); cb && cb->lineEdit() == w)
        w = cb;
    // The property is tested first, so a widget of any class can keep its arrows. QTreeView,
    // QTableWidget and QListView must be tested before the generic QAbstractItemView branch, which
    // would also match them.
    if (w->property("keepsArrowKeys").toBool()) {
        c.kind = ControlKind::KeepsArrows;
    } else if (qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w)) {
        c.kind = ControlKind::Memo;
    } else if (qobject_cast<const QTreeView *>(w)) {
        c.kind = ControlKind::Tree;
    } else if (auto *t = qobject_cast<const QTableWidget *>(w)) {
        c.kind = ControlKind::StringGrid;
        c.row = t->currentRow();
        c.rowCount = t->rowCount();
    } else if (auto *l = qobject_cast<const QListView *>(w)) {
        c.kind = ControlKind::ListBox;
        c.row = l->currentIndex().isValid() ? l->currentIndex().row() : -1;
        c.rowCount = l->model() ? l->model()->rowCount(l->rootIndex()) : 0;
    } else if (auto *v = qobject_cast<const QAbstractItemView *>(w)) {
        c.kind = ControlKind::DataGrid;
        c.row = v->currentIndex().isValid() ? v->currentIndex().row() : -1;
        const QVariant bof = v->property("bof");
        // Without "bof", a grid with no current row (-1) or on row 0 counts as at its beginning.
        c.atBeginning = bof.isValid() ? bof.toBool() : c.row <= 0;
    } else if (auto *cb = qobject_cast<const QComboBox *>(w)) {
        c.kind = ControlKind::ComboBox;
        c.listOpen = cb->view() && cb->view()->isVisible();
    }
    return c;
}
