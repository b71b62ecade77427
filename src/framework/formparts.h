#pragma once

#include "platform/services.h"

#include <initializer_list>

class DataGrid;
class DataSet;
class QHBoxLayout;
class QKeyEvent;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QWidget;

// Pieces the framework's windows are built of.

// A box with an OK button under a caption of the window's own ("提示", the
// program title), where the standard boxes' captions do not fit.
void ShowBox(const QString &caption, const QString &text, MessageIcon icon = MessageIcon::Information);

// Enter or Return pressed while the focus is on `widget` or inside it.
bool enterInside(const QKeyEvent *event, const QWidget *widget);

// A push button that Enter never presses by default.
QPushButton *makeButton(const QString &caption, const char *objectName, QWidget *parent);

// The buttons at the foot of a dialog, to the right.
QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons);

// A hidden category-tree panel beside a read-only list grid with row
// numbers over the data set, in a splitter.
struct TreeAndGrid
{
    QSplitter *splitter;
    QWidget *panel;
    QTreeWidget *tree;
    DataGrid *grid;
};
TreeAndGrid makeTreeAndGrid(QWidget *parent, DataSet *dataSet, const char *panelName, const char *treeName,
                            const char *gridName);
