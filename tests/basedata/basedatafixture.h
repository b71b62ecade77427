#pragma once

#include "app/appfixture.h"
#include "platform/dataset.h"

#include <QtCore/QTimer>

#include <functional>

namespace basedatatest {

// An account set on the shared connection with the organisation code 1111,
// the administrator logged in and the base-data pickers registered.
class BaseDataTest : public apptest::AppTest
{
protected:
    void SetUp() override;

    // Runs `script` once the next modal dialog runs; the script closes it.
    static void whenModal(std::function<void()> script) { QTimer::singleShot(0, std::move(script)); }

    // The catalogue rows every account set brings: windows read their SQL there.
    void loadCatalogue();
    void exec(const QString &sql, const Params &params = {}) { shared().exec(sql, params); }
    QStringList column(const QString &sql, const Params &params = {});
    // The values of a column over a data set's rows, in order.
    static QStringList values(const DataSet &set, const QString &field);

    void addDepartment(const QString &no, const QString &code, const QString &name, const QString &parent = {});
    void addEmployee(const QString &no, const QString &code, const QString &name, const QString &department = {},
                     int stop = 0, int salesman = 0);
    void addStore(const QString &no, const QString &code, const QString &name, int stop = 0);
    void addGoods(const QString &no, const QString &code, const QString &name, int stop = 0);
};

} // namespace basedatatest
