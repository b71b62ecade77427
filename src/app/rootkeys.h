#pragma once

#include <Qt>

class QWidget;

// The keys every root window handles before its controls see them: Enter,
// Up and Down move the focus like a data-entry form where the focused control
// does not use the key itself, Esc closes the window, Ctrl+Shift+Alt+A and Z
// open the developer tools.

enum class ControlKind {
    Other,        // edits, buttons, check boxes, date and number edits
    Memo,         // multi-line text: keeps Enter, Up and Down
    Tree,         // keeps Enter, Up and Down
    DataGrid,     // a grid on a data set: keeps Enter and Down, Up at its beginning leaves
    StringGrid,   // Up leaves from the first row, Down from the last
    ListBox,      // Up leaves at the first item, Down at the last
    ComboBox,     // keeps Up and Down while Alt is held or its list is open
    KeepsArrows,  // a control that marks itself with the property "keepsArrowKeys"
};

struct FocusedControl
{
    ControlKind kind = ControlKind::Other;
    int row = -1;        // current row or item
    int rowCount = 0;
    bool atBeginning = false; // a data grid's beginning-of-data flag
    bool listOpen = false;    // a combo box's list is dropped down
};

enum class KeyOutcome {
    LeaveToControl, // not handled: the control gets the key
    NextControl,    // focus to the next tab stop; the key is consumed
    PreviousControl,
    Close,          // the window closes; the key still reaches the control
    SqlCatalogueEditor,
    UpgradePackageMaker,
};

KeyOutcome rootKeyOutcome(int key, Qt::KeyboardModifiers modifiers, const FocusedControl &control);

// What the focused widget is, for rootKeyOutcome. A data grid tells its
// beginning-of-data flag through the property "bof"; without it, its first
// row counts as the beginning.
FocusedControl describeControl(const QWidget *focused);
