#pragma once

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class QMdiArea;
class QWidget;
class TfrmMain;

enum class WindowKind {
    MdiChild, // lives in the main window's MDI area, freed when it closes
    Dialog,   // a modal dialog over the main window
    TopLevel, // a window of its own, shown without a modal loop
};

enum class OpenMode {
    Single,          // at most one window of the class; an open one comes back in its normal state
    SingleStateKept, // the same, leaving a minimised or maximised window as it is
    Modal,           // a fresh dialog each time, freed when it closes
    ModalOptionsPage,// the same, on its second page
    New,             // one more window on every call
};

// Window keys (the class names, "TfrmBuyOrder") to the windows that open
// under them. Each subsystem library registers its windows in its
// registerWindows(WindowRegistry &), which the program entry calls; the main
// menu and every drill-down open windows here, so that one window of a class
// is shared by all openers.
class WindowRegistry
{
public:
    // Creates the window; owner is the main window (an MDI child is moved
    // into the MDI area afterwards).
    using Factory = std::function<QWidget *(QWidget *owner)>;
    // A menu item whose work is no window of its own (the change of operator).
    using Handler = std::function<void(TfrmMain &main)>;

    // moduleName: the window's component name, "frm" + the class name
    // without "Tfrm"; an open window of that name is the open window of the key.
    void add(const QString &key, Factory factory, WindowKind kind, const QString &moduleName);
    template <class W>
    void add(const QString &key, WindowKind kind, const QString &moduleName)
    {
        add(key, [](QWidget *owner) -> QWidget * { return new W(owner); }, kind, moduleName);
    }
    bool contains(const QString &key) const { return m_windows.contains(key); }
    WindowKind kind(const QString &key) const;
    QString moduleName(const QString &key) const;
    QStringList keys() const { return m_windows.keys(); }

    void addHandler(const QString &menuName, Handler handler);
    Handler handler(const QString &menuName) const { return m_handlers.value(menuName); }

    // The main window and its MDI area that windows open in.
    void setFrame(QWidget *mainWindow, QMdiArea *area);
    QWidget *mainWindow() const;

    // Opens a window of the key; null when the key is not registered (or a
    // modal window has been freed already).
    QWidget *open(const QString &key, OpenMode mode = OpenMode::Single);
    QWidget *openSingle(const QString &key, bool restoreState = true);
    // The dialog's result; -1 when the key is not registered. prepare runs
    // between creating and showing.
    int openModal(const QString &key, const std::function<void(QWidget &)> &prepare = {});
    QWidget *openNew(const QString &key);

    // The window the key opened last in the single or new way, while it lives.
    QWidget *instance(const QString &key) const;

private:
    struct Entry
    {
        Factory factory;
        WindowKind kind = WindowKind::MdiChild;
        QString moduleName;
        QPointer<QWidget> instance;
    };
    QWidget *create(Entry &entry);
    void place(QWidget *window, const Entry &entry);
    void bringForward(QWidget *window, bool restoreState);

    QHash<QString, Entry> m_windows;
    QHash<QString, Handler> m_handlers;
    QPointer<QWidget> m_main;
    QPointer<QMdiArea> m_area;
};

// The registry of the process, which the program entry fills.
WindowRegistry &windowRegistry();
// Replaces it (tests); null restores the process's own. The caller keeps ownership.
void setWindowRegistry(WindowRegistry *registry);

// Makes a page of the window's first page control the current one.
void setActivePage(QWidget *window, int page);
