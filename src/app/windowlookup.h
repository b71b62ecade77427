#pragma once

#include <QtCore/QString>

class QWidget;

// True when an open window (top-level or MDI child) has exactly this
// component name; the comparison is case-sensitive.
bool FormExists(const QString &name);
// That window, or null.
QWidget *FindForm(const QString &name);

// A window's hint is the dynamic property "Hint" (custom-report windows carry
// their module number in it).
void setFormHint(QWidget *form, const QString &hint);
QWidget *FindFormByHint(const QString &hint);

// A module window's standard size inside the main window: 32 pixels narrower,
// 180 lower, at the top.
void SetMDIChildSize(QWidget *form, const QWidget *mainWindow);
