/*
 * Opens windows registered under string keys. It creates them through factories, puts each one
 * either in the MDI area or in a window of its own, and brings it forward. The single mode reuses
 * an open window found by its module (object) name, the new mode adds numbered names, and the
 * modal mode runs dialogs and frees them. setFrame must be called before opening for MDI placement
 * to happen. The process uses a static registry unless setWindowRegistry supplies another.
 */
#include "app/windowregistry.h"

#include "app/frmrootmdi.h"
#include "app/windowlookup.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>

namespace {

// Null selects the static registry in windowRegistry.
WindowRegistry *g_registry = nullptr;

QMdiSubWindow *frameOf(QWidget *window)
{
    return qobject_cast<QMdiSubWindow *>(window->parentWidget());
}

// The open window of that name; a child window whose frame was closed is
// only waiting to be freed.
QWidget *openForm(const QString &name)
{
    QWidget *w = FindForm(name);
    // A hidden frame counts as closed, so a fresh window is created instead of reviving one that
    // is about to be deleted.
    if (w && frameOf(w) && frameOf(w)->isHidden())
        return nullptr;
    return w;
}

} // namespace

WindowRegistry &windowRegistry()
{
    static WindowRegistry own;
    return g_registry ? *g_registry : own;
}

void setWindowRegistry(WindowRegistry *registry)
{
    g_registry = registry;
}

void setActivePage(QWidget *window, int page)
{
    // A tab widget wins over a stacked widget. A window with neither is left unchanged.
    if (auto *tabs = window->findChild<QTabWidget *>())
        tabs->setCurrentIndex(page);
    else if (auto *stack = window->findChild<QStackedWidget *>())
        stack->setCurrentIndex(page);
}

void WindowRegistry::add(const QString &key, Factory factory, WindowKind kind, const QString &moduleName)
{
    // Registering a key again replaces its entry, which also forgets the instance remembered for
    // it.
    m_windows.insert(key, Entry{std::move(factory), kind, moduleName, {}});
}

WindowKind WindowRegistry::kind(const QString &key) const
{
    // An unknown key yields a default Entry: MdiChild with an empty module name.
    return m_windows.value(key).kind;
}

QString WindowRegistry::moduleName(const QString &key) const
{
    return m_windows.value(key).moduleName;
}

void WindowRegistry::addHandler(const QString &menuName, Handler handler)
{
    m_handlers.insert(menuName, std::move(handler));
}

void WindowRegistry::setFrame(QWidget *mainWindow, QMdiArea *area)
{
    m_main = mainWindow;
    m_area = area;
}

QWidget *WindowRegistry::mainWindow() const
{
    return m_main.data();
}

QWidget *WindowRegistry::instance(const QString &key) const
{
    const auto it = m_windows.constFind(key);
    return it == m_windows.constEnd() ? nullptr : it->instance.data();
}

QWidget *WindowRegistry::create(Entry &entry)
{
    // The owner passed in is the main window, or null before setFrame. An entry without a factory
    // yields null.
    return entry.factory ? entry.factory(m_main) : nullptr;
}

void WindowRegistry::place(QWidget *window, const Entry &entry)
{
    // An MDI child with no area set falls through and is shown as a top-level window.
    if (entry.kind == WindowKind::MdiChild && m_area) {
        // TfrmRootMDI windows place themselves through showIn.
        if (auto *root = qobject_cast<TfrmRootMDI *>(window)) {
            root->showIn(m_area);
        } else {
            QMdiSubWindow *frame = m_area->addSubWindow(window);
            frame->setAttribute(Qt::WA_DeleteOnClose);
            frame->show();
        }
        return;
    }
    // Without a modal loop nobody frees it but its closing.
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

void WindowRegistry::bringForward(QWidget *window, bool restoreState)
{
    QMdiSubWindow *frame = frameOf(window);
    QWidget *outer = frame ? static_cast<QWidget *>(frame) : window;
    if (restoreState)
        outer->showNormal();
    else
        outer->show();
    // Inside the MDI area, activation goes through the area. Other windows are raised and
    // activated themselves.
    if (frame && m_area) {
        m_area->setActiveSubWindow(frame);
    } else {
        window->raise();
        window->activateWindow();
    }
}

QWidget *WindowRegistry::open(const QString &key, OpenMode mode)
{
    switch (mode) {
    case OpenMode::Single:
        return openSingle(key, true);
    case OpenMode::SingleStateKept:
        return openSingle(key, false);
    case OpenMode::Modal:
        openModal(key);
        return nullptr;
    case OpenMode::ModalOptionsPage:
        // Page 1 is the second page, whether the window has tabs or a stack.
        openModal(key, [](QWidget &w) { setActivePage(&w, 1); });
        return nullptr;
    case OpenMode::New:
        return openNew(key);
    }
    return nullptr;
}

QWidget *WindowRegistry::openSingle(const QString &key, bool restoreState)
{
    const auto it = m_windows.find(key);
    if (it == m_windows.end())
        return nullptr;
    // The lookup is by component name, not by the remembered instance, so any open window with
    // that object name is reused.
    QWidget *window = openForm(it->moduleName);
    if (!window) {
        window = create(*it);
        if (!window)
            return nullptr;
        it->instance = window;
        place(window, *it);
    }
    bringForward(window, restoreState);
    return window;
}

int WindowRegistry::openModal(const QString &key, const std::function<void(QWidget &)> &prepare)
{
    const auto it = m_windows.find(key);
    if (it == m_windows.end())
        return -1;
    // An MDI child has no modal loop: it opens as the one window of its class.
    if (it->kind == WindowKind::MdiChild) {
        // The child is opened in the single way with its state restored, and the result is 0.
        openSingle(key);
        return 0;
    }
    QWidget *window = create(*it);
    if (!window)
        return -1;
    auto *dialog = qobject_cast<QDialog *>(window);
    // A registered Dialog that is no QDialog is shown without a modal loop and gives 0.
    if (!dialog) {
        place(window, *it);
        bringForward(window, true);
        return 0;
    }
    // Freed after its modal loop, unless it freed itself on closing.
    struct Release
    {
        QPointer<QDialog> dialog;
        // The QPointer becomes null if the dialog deleted itself on closing, and deleting null
        // does nothing.
        ~Release() { delete dialog.data(); }
    } release{dialog};
    if (prepare)
        prepare(*dialog);
    return dialog->exec();
}

QWidget *WindowRegistry::openNew(const QString &key)
{
    const auto it = m_windows.find(key);
    if (it == m_windows.end())
        return nullptr;
    // The first window keeps the component name; later ones get a numbered variant.
    QString name = it->moduleName;
    // If "frmX" is open, the name becomes "frmX_1", then "frmX_2" while that one is open as well.
    for (int n = 1; openForm(name); ++n)
        name = it->moduleName + QLatin1Char('_') + QString::number(n);
    QWidget *window = create(*it);
    if (!window)
        return nullptr;
    // Setting the name lets later openNew calls count this window as open.
    window->setObjectName(name);
    it->instance = window;
    place(window, *it);
    bringForward(window, true);
    return window;
}
