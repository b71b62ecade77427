#pragma once

#include "appfixture.h"

#include "app/frmmain.h"
#include "app/mainmenu.h"
#include "app/serversettings.h"
#include "app/windowregistry.h"

#include <QtGui/QAction>

#include <memory>

namespace apptest {

// A main window over an account set, with a window registry of the test's own
// (filled before the window is made) and the settings its start-up reads.
class MainWindowFixture : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        setWindowRegistry(&registry);
        LoginContext &ctx = loginContext();
        ctx.ConfigFile = serverconfig::configFile();
        serverconfig::write(ctx.ConfigFile, {QStringLiteral("."), QStringLiteral("sa"), QString()});
        ctx.AccountName = QStringLiteral("演示帐套");
        shared().exec(QStringLiteral("INSERT INTO XTUpgrade (UpgradeID, CurrVersion) VALUES (1, 1), (2, 1.05)"));
    }
    void TearDown() override
    {
        closeMainWindow();
        setWindowRegistry(nullptr);
        AppTest::TearDown();
    }
    TfrmMain &main()
    {
        if (!m_main)
            m_main = std::make_unique<TfrmMain>();
        return *m_main;
    }
    void closeMainWindow()
    {
        m_main.reset();
        QCoreApplication::processEvents();
    }
    QAction *item(const QString &name) { return main().mainMenu->item(name); }
    bool visible(const QString &name) { return item(name)->isVisible(); }

    WindowRegistry registry;

private:
    std::unique_ptr<TfrmMain> m_main;
};

} // namespace apptest
