#pragma once

#include "app/frmroot.h"

#include <functional>

class MainMenu;
class QLabel;
class QMdiArea;
class QMenuBar;
class QStatusBar;
class QTimer;
class TfrmLogoImage;

// The MDI frame of the system. IniMain decides at start whether the program
// runs at all; IniForm sets up the status bar and the menus that depend on the
// account set when the window is first shown; closing asks "确实要退出系统吗？".
class TfrmMain : public TfrmRoot
{
    Q_OBJECT
public:
    // What later parts of the start-up and the main window plug in. Each has a
    // default that lets the program run without that part (docs/architecture.md).
    struct Seams
    {
        // Creates the register's default account set when the server has none.
        std::function<void()> CreateDemoAccount;
        // Runs the start dialog on page 0 (server), 1 (account sets) or 2
        // (login) and returns its Loginflag: 1 when an operator logged in.
        std::function<int(TfrmMain &owner, int page)> ShowUseAccount;
        // The upgrade check after login: 0 failed, 2 done (both end the
        // program), 1 go on.
        std::function<int()> UpdateOldAccount;
        // Hides the menu items of these names (pruning for non-administrators).
        std::function<void(TfrmMain &, const QStringList &menuNames)> HideMenuItems;
        // Adds the custom-report items to the menu.
        std::function<void(TfrmMain &)> LoadCustomReports;
        // Opens the home window.
        std::function<void(TfrmMain &)> ShowGuidForm;
        // One tick of the office-message poll (Timer1).
        std::function<void(TfrmMain &)> PollOfficeMessages;
    };
    // The seams every new main window starts with; the program entry fills them.
    static Seams &defaultSeams();

    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    Seams seams;
    // How long the splash stays after a successful connection.
    int splashWaitMs = 2000;

    QMenuBar *suiMainMenu1;
    MainMenu *mainMenu; // the items of suiMainMenu1, built from the menu data file
    QStatusBar *suiStatusBar1;
    QLabel *statusPanels[4];
    QMdiArea *mdiArea;
    QTimer *Timer1;
    TfrmLogoImage *logoImage;

    // False ends the program before the main window is shown.
    virtual bool IniMain();
    // The menus that depend on the account options.
    void VersionPrc();
    QString statusText(int panel) const;

    // The address offered when no database server answers.
    static QString downloadAddress();

Q_SIGNALS:
    // The operator confirmed the exit: the program ends.
    void exitConfirmed();

protected:
    void IniForm() override;
    void FormShow() override;
    void FormClose(TCloseAction &action) override;

private:
    int showStartDialog(int page);
    void setMenuItemVisible(const char *name, bool visible);
    void Timer1Timer();
    bool m_shownOnce = false;
};
