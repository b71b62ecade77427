/*
 * Finds open windows by their object name or by a "Hint" dynamic property, and sizes MDI children
 * to fit the main window. Both lookups walk the same list from forms(), which leaves out the MDI
 * frames themselves and takes the widgets inside them.
 */
#include "app/windowlookup.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiSubWindow>

namespace {

// Top-level windows and the windows inside MDI frames, in creation order.
QList<QWidget *> forms()
{
    QList<QWidget *> out;
    for (QWidget *w : QApplication::allWidgets()) {
        // An MDI frame is itself a window, so it is skipped, and the widget it holds is taken by
        // the next test instead.
        if (w->isWindow() && !qobject_cast<QMdiSubWindow *>(w))
            out << w;
        else if (qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            out << w;
    }
    return out;
}

} // namespace

QWidget *FindForm(const QString &name)
{
    for (QWidget *w : forms())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

bool FormExists(const QString &name)
{
    return FindForm(name) != nullptr;
}

void setFormHint(QWidget *form, const QString &hint)
{
    form->setProperty("Hint", hint);
}

QWidget *FindFormByHint(const QString &hint)
{
    for (QWidget *w : forms())
        if (w->property("Hint").toString() == hint && w->property("Hint").isValid())
            return w;
    return nullptr;
}

void SetMDIChildSize(QWidget *form, const QWidget *mainWindow)
{
    // The frame is resized rather than the inner widget. x is kept and y goes to 0.
    QWidget *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget()) ? form->parentWidget() : form;
    frame->setGeometry(frame->x(), 0, mainWindow->width() - 32, mainWindow->height() - 180);
}
