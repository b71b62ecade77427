/*
 * Small builders and helpers the framework windows are made of: a message box through the services
 * layer, a test for the Enter key, buttons and a button row, and a splitter with a tree beside a
 * grid. The builders only create and configure widgets; the caller places the layout or splitter
 * they return.
 */
#include "framework/formparts.h"

#include "platform/datagrid.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTreeWidget>

void ShowBox(const QString &caption, const QString &text, MessageIcon icon)
{
    services::messages().show({caption, text, icon, MessageButtons::Ok});
}

bool enterInside(const QKeyEvent *event, const QWidget *widget)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QWidget *focus = QApplication::focusWidget();
    return enter && focus && (focus == widget || widget->isAncestorOf(focus));
}

QPushButton *makeButton(const QString &caption, const char *objectName, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(objectName));
    // With autoDefault off, the button does not become the dialog's default when it gets focus, so
    // Enter does not press it.
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons)
{
    // The layout has no parent, so the caller must add it to a layout of its own. The leading
    // stretch pushes the buttons to the right.
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

TreeAndGrid makeTreeAndGrid(QWidget *parent, DataSet *dataSet, const char *panelName, const char *treeName,
                            const char *gridName)
{
    TreeAndGrid out;
    out.splitter = new QSplitter(parent);
    out.panel = new QWidget(out.splitter);
    out.panel->setObjectName(QString::fromLatin1(panelName));
    auto *layout = new QHBoxLayout(out.panel);
    layout->setContentsMargins(0, 0, 0, 0);
    out.tree = new QTreeWidget(out.panel);
    out.tree->setObjectName(QString::fromLatin1(treeName));
    out.tree->setHeaderHidden(true);
    layout->addWidget(out.tree);
    out.panel->hide();
    out.grid = new DataGrid(out.splitter);
    out.grid->setObjectName(QString::fromLatin1(gridName));
    out.grid->setReadOnly(true);
    out.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    out.grid->setRowNumbersVisible(true);
    out.grid->setDataSet(dataSet);
    // Index 1 is the grid, so extra width goes to the grid rather than to the tree panel.
    out.splitter->setStretchFactor(1, 1);
    return out;
}
