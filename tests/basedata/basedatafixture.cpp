/*
 * Prepares each base-data test on the shared account connection and offers helpers that read query
 * results or insert master rows by plain SQL. SetUp runs the app fixture's setup first, registers
 * the base-data windows once per process, then logs in the administrator and fixes the
 * organisation code and client filter on the login context. The add helpers write rows directly,
 * so callers pick every key themselves; only addDepartment derives a value, its AutoCode, from the
 * parent row.
 */
#include "basedatafixture.h"

#include "accountdb/cataloguefiles.h"
#include "app/windowregistry.h"
#include "basedata/registerwindows.h"
#include "framework/typetree.h"
#include "platform/dataset.h"

namespace basedatatest {

void BaseDataTest::SetUp()
{
    AppTest::SetUp();
    // Function statics: registration runs on the first SetUp in the process only, and later tests
    // reuse the same registry.
    static WindowRegistry registry;
    static const bool registered = [] {
        basedata::registerWindows(registry);
        return true;
    }();
    Q_UNUSED(registered);
    logInAdministrator();
    // The organisation code that key generation takes as prefix, so a first brand key here is
    // 1111000001.
    loginContext().OrgDptNo = QStringLiteral("1111");
    // A condition that holds for every row.
    loginContext().ClientRightFilter = QStringLiteral(" 1=1 ");
}

void BaseDataTest::loadCatalogue()
{
    accountdb::loadCatalogue(shared());
}

// The first column of each result row as text, in cursor order; an empty list when nothing
// matches.
QStringList BaseDataTest::column(const QString &sql, const Params &params)
{
    QStringList out;
    SqlCursor c = shared().query(sql, params);
    while (c.next())
        out << c.value(0).toString();
    return out;
}

QStringList BaseDataTest::values(const DataSet &set, const QString &field)
{
    QStringList out;
    const int f = set.fieldIndex(field);
    for (int r = 0; r < set.recordCount(); ++r)
        out << set.value(r, f).toString();
    return out;
}

void BaseDataTest::addDepartment(const QString &no, const QString &code, const QString &name, const QString &parent)
{
    // A top-level department's AutoCode is its own key; a child's is the parent's AutoCode
    // followed by its key, e.g. parent "11110001" and no "11110002" give "1111000111110002". The
    // parent must already be stored, since its row is read here.
    const QString parentAuto = parent.isEmpty() ? QString() : GetTypeAutoCode(shared(), QStringLiteral("JBDepartMent"),
                                                                               QStringLiteral("DepartmentNo"), parent);
    exec(QStringLiteral("INSERT INTO JBDepartMent (DepartmentNo, DepartmentCode, DepartmentName, ParentNo, AutoCode) "
                        "VALUES (:no, :code, :name, :parent, :auto)"),
         {{QStringLiteral("no"), no},
          {QStringLiteral("code"), code},
          {QStringLiteral("name"), name},
          {QStringLiteral("parent"), parent.isEmpty() ? QStringLiteral("0") : parent},
          {QStringLiteral("auto"), QString(parentAuto + no)}});
}

void BaseDataTest::addEmployee(const QString &no, const QString &code, const QString &name, const QString &department,
                               int stop, int salesman)
{
    // An empty department is bound as a null value, not an empty string; stop and salesman go to
    // StopFlag and CountermanFlag unchanged.
    exec(QStringLiteral("INSERT INTO JBEmployee (EmployeeNo, EmployeeCode, EmployeeName, DepartmentNo, StopFlag, "
                        "CountermanFlag) VALUES (:no, :code, :name, :dept, :stop, :sales)"),
         {{QStringLiteral("no"), no},
          {QStringLiteral("code"), code},
          {QStringLiteral("name"), name},
          {QStringLiteral("dept"), department.isEmpty() ? QVariant() : QVariant(department)},
          {QStringLiteral("stop"), stop},
          {QStringLiteral("sales"), salesman}});
}

void BaseDataTest::addStore(const QString &no, const QString &code, const QString &name, int stop)
{
    exec(QStringLiteral("INSERT INTO JBStore (StoreNo, StoreCode, StoreName, StopFlag) VALUES (:no, :code, :name, :stop)"),
         {{QStringLiteral("no"), no}, {QStringLiteral("code"), code}, {QStringLiteral("name"), name}, {QStringLiteral("stop"), stop}});
}

void BaseDataTest::addGoods(const QString &no, const QString &code, const QString &name, int stop)
{
    exec(QStringLiteral("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, StopFlag) VALUES (:no, :code, :name, :stop)"),
         {{QStringLiteral("no"), no}, {QStringLiteral("code"), code}, {QStringLiteral("name"), name}, {QStringLiteral("stop"), stop}});
}

} // namespace basedatatest
