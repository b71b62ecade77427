#pragma once

#include "app/frmmain.h"

class QWidget;
class WindowRegistry;

// The start dialog and the account sets as the main window uses them: the
// start-up seams and the two main-menu handlers that reopen the dialog.

// The default account set "卓程版(默认帐套)" (database "VoDe19") made from the
// empty template, when the register holds no set of this edition and neither
// that name nor that database is registered, and the template is there.
void CreateDemoAccount(QWidget *owner);

// The start dialog opened by the start-up on page 0, 1 or 2; its Loginflag.
int ShowUseAccount(TfrmMain &owner, int page);

// "切换操作员" and "切换帐套": the start dialog on its login page or its
// account page. True when an operator logged in; the status bar then shows
// him and his account set, and the caller prunes the menus for an operator
// who is no administrator. A change that stops before the login (cancelled,
// or a set chosen but nobody logged in) leaves the previous account set,
// connection and operator in place.
bool NXTChangeUeserClick(TfrmMain &main);
bool NXTChangeAccountClick(TfrmMain &main);

// Fills the start-up seams CreateDemoAccount and ShowUseAccount.
void installAccountSetSeams(TfrmMain::Seams &seams);
// The account-options window and the menu handlers of the two changes.
void registerAccountSetWindows(WindowRegistry &registry);
