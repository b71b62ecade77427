#pragma once

// A small module built on the master-data framework, as later modules are:
// a category table, an item table with its list, edit dialog, picker and
// category tree, each a few lines of configuration. The tables live only in
// the test databases.

#include "framework/frmrootbaseinfo.h"
#include "framework/frmrootset.h"
#include "framework/frmselect.h"
#include "framework/frmtypebase.h"

#include "app/appfixture.h"

#include <QtCore/QTimer>

class TDBEdit;

class TfrmDemoItemEdit : public TfrmRootSet
{
public:
    explicit TfrmDemoItemEdit(QWidget *owner = nullptr, const QString &name = QStringLiteral("frmDemoItemEdit"));
    TDBEdit *suidbItemCode;
    TDBEdit *suidbItemName;

protected:
    bool CheckData() override;
};

class TfrmDemoItemInfo : public TfrmRootBaseInfo
{
public:
    explicit TfrmDemoItemInfo(QWidget *owner = nullptr);
};

class TfrmSelectDemoItem : public TfrmSelect
{
public:
    explicit TfrmSelectDemoItem(QWidget *owner = nullptr);
};

class TfrmDemoType : public TfrmTypeBase
{
public:
    explicit TfrmDemoType(QWidget *owner = nullptr);
};

namespace demo {

// Creates the demo tables and loads their catalogue rows.
void install(Database &db);

// An account set with the demo module, the organisation code 1111 and the
// administrator logged in.
class DemoTest : public apptest::AppTest
{
protected:
    void SetUp() override;

    // Runs `script` once the next modal dialog is running.
    static void whenModal(std::function<void()> script) { QTimer::singleShot(0, std::move(script)); }
    QString addType(const QString &code, const QString &name, const QString &parentNo = QStringLiteral("0"),
                    const QString &parentAuto = {});
    void addItem(const QString &no, const QString &code, const QString &name, const QString &typeNo = {},
                 int sysFlag = 0);
    QStringList column(const QString &sql, const Params &params = {});
    // The ItemCode of every row of a list, sorted: the list texts have no order of their own.
    static QStringList listedCodes(const DataSet &set);
};

} // namespace demo
