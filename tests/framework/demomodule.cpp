/*
 * A small master-data module built on the framework for its tests, together with the database side
 * it needs. The four form classes only set field and table names on framework base classes. The
 * list window and picker share the catalogue query SQLDemoItem and each owns a TfrmDemoItemEdit,
 * while the category tree works on DemoType. install() creates the demoSchema tables in a
 * database, skipping the schema-version statements, and loads the catalogue's query and column
 * rows. DemoTest installs all this into the shared database of an administrator session and adds
 * helpers that insert categories and items and read results back.
 */
#include "demomodule.h"

#include "accountdb/cataloguefiles.h"
#include "accountdb/schema.h"
#include "framework/dbcontrols.h"
#include "framework/frmtypeedit.h"
#include "framework/typetree.h"
#include "platform/dataset.h"

// addEdit and addCheck each take a caption and the column the control is bound to. Only the two
// edits are kept, for CheckData and for tests to type into.
TfrmDemoItemEdit::TfrmDemoItemEdit(QWidget *owner, const QString &name) : TfrmRootSet(name, owner)
{
    setWindowTitle(QStringLiteral("演示资料编辑"));
    suidbItemCode = addEdit(QStringLiteral("编号"), QStringLiteral("ItemCode"));
    suidbItemName = addEdit(QStringLiteral("名称"), QStringLiteral("ItemName"));
    addCheck(QStringLiteral("停用"), QStringLiteral("StopFlag"));
}

// The && stops at the first empty field, so at most one message is shown per check, the code's
// before the name's.
bool TfrmDemoItemEdit::CheckData()
{
    return requireText(suidbItemCode, QStringLiteral("编号不能为空")) && requireText(suidbItemName, QStringLiteral("名称不能为空"));
}

TfrmDemoItemInfo::TfrmDemoItemInfo(QWidget *owner) : TfrmRootBaseInfo(QStringLiteral("frmDemoItemInfo"), owner)
{
    setWindowTitle(QStringLiteral("演示资料"));
    // SQLDemoItem names the catalogue query below, whose %s takes the list's condition.
    strMDataSQL = QStringLiteral("SQLDemoItem");
    strMTableName = QStringLiteral("DemoItem");
    strTypeTableName = QStringLiteral("DemoType");
    strBTypeNo = QStringLiteral("TypeNo");
    strBTypeCode = QStringLiteral("TypeCode");
    strBTypeName = QStringLiteral("TypeName");
    // The edit dialog is owned by this window, and tests reach it through frmSRootSet to script it
    // while it is modal.
    frmSRootSet = new TfrmDemoItemEdit(this);
}

TfrmSelectDemoItem::TfrmSelectDemoItem(QWidget *owner) : TfrmSelect(QStringLiteral("frmSelectDemoItem"), owner)
{
    setWindowTitle(QStringLiteral("选择演示资料"));
    strMDataSQL = QStringLiteral("SQLDemoItem");
    strCodeFieldName = QStringLiteral("ItemCode");
    strNameFieldName = QStringLiteral("ItemName");
    // The right module is the list window's name, the same ModuleNo that the filter-condition rows
    // in the tests use.
    strRightModuleNo = QStringLiteral("frmDemoItemInfo");
    strTypeTableName = QStringLiteral("DemoType");
    strBTypeNo = QStringLiteral("TypeNo");
    strBTypeName = QStringLiteral("TypeName");
    frmSRootSet = new TfrmDemoItemEdit(this);
}

TfrmDemoType::TfrmDemoType(QWidget *owner) : TfrmTypeBase(QStringLiteral("frmDemoType"), owner)
{
    setWindowTitle(QStringLiteral("演示类别"));
    strTableName = QStringLiteral("DemoType");
    strSelfID = QStringLiteral("TypeNo");
    strName = QStringLiteral("TypeName");
    // The category edit dialog is told the code column separately from the tree's key and name
    // columns.
    frmTypeEdit = new TfrmTypeEdit(QStringLiteral("frmDemoTypeEdit"), this);
    frmTypeEdit->strFieldCode = QStringLiteral("TypeCode");
}

namespace demo {

namespace {

const schema::Schema &demoSchema()
{
    // The schema is built once, on first use, and the same value then serves every engine's DDL.
    static const schema::Schema s = [] {
        schema::Schema d;
        // ParentNo defaults to '0', the parent that addType passes for a top-level category.
        d.table(QStringLiteral("DemoType"))
            .text(QStringLiteral("TypeNo"), 10).notNull()
            .text(QStringLiteral("TypeCode"), 10).notNull()
            .text(QStringLiteral("TypeName"), 50).notNull()
            .text(QStringLiteral("ParentNo"), 10).notNull().def(QStringLiteral("'0'"))
            .text(QStringLiteral("AutoCode"), 80)
            .primaryKey({QStringLiteral("TypeNo")})
            .uniqueCi({QStringLiteral("TypeCode")});
        // TypeNo may be null and otherwise must name a DemoType row. The tests set SysFlag on rows
        // the list must refuse to delete.
        d.table(QStringLiteral("DemoItem"))
            .text(QStringLiteral("ItemNo"), 10).notNull()
            .text(QStringLiteral("ItemCode"), 20).notNull()
            .text(QStringLiteral("ItemName"), 50).notNull()
            .text(QStringLiteral("TypeNo"), 10)
            .flag(QStringLiteral("StopFlag"))
            .flag(QStringLiteral("SysFlag"))
            .integer(QStringLiteral("DownLogNo"))
            .primaryKey({QStringLiteral("ItemNo")})
            .uniqueCi({QStringLiteral("ItemCode")})
            .references({QStringLiteral("TypeNo")}, QStringLiteral("DemoType"), {QStringLiteral("TypeNo")});
        // The same without DownLogNo.
        d.table(QStringLiteral("DemoPlain"))
            .text(QStringLiteral("ItemNo"), 10).notNull()
            .text(QStringLiteral("ItemCode"), 20).notNull()
            .text(QStringLiteral("ItemName"), 50).notNull()
            .flag(QStringLiteral("StopFlag"))
            .primaryKey({QStringLiteral("ItemNo")})
            .uniqueCi({QStringLiteral("ItemCode")});
        // Rows that use items, so that deleting one in use is refused.
        d.table(QStringLiteral("DemoUse"))
            .identity(QStringLiteral("UseNo"))
            .text(QStringLiteral("ItemNo"), 10).notNull()
            .references({QStringLiteral("ItemNo")}, QStringLiteral("DemoItem"), {QStringLiteral("ItemNo")});
        return d;
    }();
    return s;
}

// Each XTSqlData block gives a query whose %s is filled with a condition, and its XTSqlField table
// lists the columns. ItemNo is hidden and marked as the key.
const char *const DemoCatalogue = R"(
[XTSqlData]
DataNo:  SQLDemoItem
Name:    演示资料
DataType: 0
DataSql:
    SELECT a.ItemNo, a.ItemCode, a.ItemName, a.TypeNo, t.TypeName, t.AutoCode, a.StopFlag, a.SysFlag, a.DownLogNo
      FROM DemoItem a
      LEFT JOIN DemoType t ON t.TypeNo = a.TypeNo
     WHERE %s

[XTSqlField: DataNo=SQLDemoItem, SerialNo=#]
| SqFieldName | SqCFieldName | FieldWidth | ReadFlag | VisibleFlag | FixFlag | KeyFlag |
| ItemNo      | 内码         | 80         | 1        | 0           | 0       | 1       |
| ItemCode    | 编号         | 80         | 1        | 1           | 0       | 0       |
| ItemName    | 名称         | 120        | 1        | 1           | 0       | 0       |
| TypeName    | 类别         | 80         | 1        | 1           | 0       | 0       |

[XTSqlData]
DataNo:  SQLDemoPlain
Name:    演示资料二
DataType: 0
DataSql:
    SELECT ItemNo, ItemCode, ItemName, StopFlag FROM DemoPlain WHERE %s

[XTSqlField: DataNo=SQLDemoPlain, SerialNo=#]
| SqFieldName | SqCFieldName | FieldWidth | ReadFlag | VisibleFlag | FixFlag | KeyFlag |
| ItemNo      | 内码         | 80         | 1        | 0           | 0       | 1       |
| ItemCode    | 编号         | 80         | 1        | 1           | 0       | 0       |
| ItemName    | 名称         | 120        | 1        | 1           | 0       | 0       |
)";

} // namespace

void install(Database &db)
{
    // The DDL is generated for the database's own engine.
    for (const QString &statement : demoSchema().ddl(db.engine()))
        if (!statement.contains(QStringLiteral("SchemaVersion"))) // the account set has its own
            db.exec(statement);
    // The catalogue text is parsed against the account schema before its rows are loaded into the
    // database.
    accountdb::loadCatalogueRows(
        db, accountdb::parseCatalogue(QStringLiteral("demo.txt"), QString::fromUtf8(DemoCatalogue), schema::accountSchema()));
}

void DemoTest::SetUp()
{
    AppTest::SetUp();
    install(shared());
    logInAdministrator();
    // The organisation code is set because adding list rows is refused without one, and addType
    // builds its categories under the same code 1111.
    loginContext().OrgDptNo = QStringLiteral("1111");
}

QString DemoTest::addType(const QString &code, const QString &name, const QString &parentNo, const QString &parentAuto)
{
    // Returns the key of the new category. A top-level category takes parent "0" and an empty
    // parent AutoCode; the tests give a child its parent's key for both.
    return InsertCategory(shared(), {QStringLiteral("DemoType"), QStringLiteral("TypeNo"), QStringLiteral("TypeCode"),
                                     QStringLiteral("TypeName"), QStringLiteral("ParentNo")},
                          QStringLiteral("1111"), parentNo, parentAuto, code, name)
        .key;
}

void DemoTest::addItem(const QString &no, const QString &code, const QString &name, const QString &typeNo, int sysFlag)
{
    // An empty type is bound as a null QVariant, so the row has no type rather than an empty
    // TypeNo that no DemoType row matches.
    shared().exec(QStringLiteral("INSERT INTO DemoItem (ItemNo, ItemCode, ItemName, TypeNo, SysFlag) "
                                 "VALUES (:no, :code, :name, :type, :sys)"),
                  {{QStringLiteral("no"), no},
                   {QStringLiteral("code"), code},
                   {QStringLiteral("name"), name},
                   {QStringLiteral("type"), typeNo.isEmpty() ? QVariant() : QVariant(typeNo)},
                   {QStringLiteral("sys"), sysFlag}});
}

QStringList DemoTest::column(const QString &sql, const Params &params)
{
    QStringList out;
    SqlCursor c = shared().query(sql, params);
    // Only the first column of each row is kept, in the order the query returns rows.
    while (c.next())
        out << c.value(0).toString();
    return out;
}

QStringList DemoTest::listedCodes(const DataSet &set)
{
    QStringList out;
    // The field index is looked up once and reused for every record.
    const int f = set.fieldIndex(QStringLiteral("ItemCode"));
    for (int r = 0; r < set.recordCount(); ++r)
        out << set.value(r, f).toString();
    out.sort();
    return out;
}

} // namespace demo
