/*
 * Maps a grid's columns to the field rows OpenSqlFields loads for one DataNo. initDbGrid builds
 * columns from those rows; SaveGridColumns, for administrators only, writes the grid's display
 * order and widths back; SetGridColor tints the titles of the bound grids in a window. Each
 * function that takes a Database has a twin that uses the shared connection.
 */
#include "app/gridcolumns.h"

#include "app/catalogue.h"
#include "app/datasetutils.h"
#include "app/dmfm.h"
#include "app/logincontext.h"
#include "app/rights.h"
#include "platform/database.h"
#include "platform/datagrid.h"
#include "platform/dataset.h"
#include "platform/services.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtWidgets/QWidget>

namespace {

// The grid title colour, $C47339 in the original's BGR notation.
const QColor TitleColor(0x39, 0x73, 0xC4);
// Used when a stored width is missing or below 1.
constexpr int DefaultWidth = 90;

} // namespace

void initDbGrid(Database &db, DataGrid &grid, const QString &dataNo)
{
    DataSet rows;
    if (!OpenSqlFields(db, dataNo, rows))
        return;
    QList<GridColumn> columns;
    for (rows.first(); !rows.eof(); rows.next()) {
        GridColumn c;
        c.fieldName = rows.field(QStringLiteral("SqFieldName")).asString();
        const Field &caption = rows.field(QStringLiteral("CClientName"));
        // The client caption wins; a NULL one falls back to SqCFieldName.
        c.caption = caption.isNull() ? rows.field(QStringLiteral("SqCFieldName")).asString() : caption.asString();
        // The tag keeps the row's SerialNo, by which SaveGridColumns finds the row again.
        c.tag = int(rows.field(QStringLiteral("SerialNo")).asInteger());
        const qint64 width = rows.field(QStringLiteral("ClientWidth")).asInteger();
        c.width = width >= 1 ? int(width) : DefaultWidth;
        c.readOnly = rows.field(QStringLiteral("ReadFlag")).asBool();
        const Field &visible = rows.field(QStringLiteral("ClientVisibleFlag"));
        // ClientVisibleFlag overrides VisibleFlag unless it is NULL.
        c.visible = visible.isNull() ? rows.field(QStringLiteral("VisibleFlag")).asBool() : visible.asBool();
        columns << c;
    }
    grid.setColumns(columns);
}

void SetGridColor(QWidget *window)
{
    // Only grids bound to a data set are tinted.
    for (DataGrid *grid : window->findChildren<DataGrid *>())
        if (grid->dataSet())
            grid->setTitleColor(TitleColor);
}

bool OpenSqlFieldsTemp(Database &db, const QString &dataNo, DataSet &dataSet)
{
    return OpenSqlFields(db, dataNo, dataSet);
}

bool SaveGridColumns(Database &db, DataGrid &grid, const QString &dataNo, bool administrator)
{
    if (!administrator) {
        ShowHint(QStringLiteral("对不起，只有系统管理员才拥有这个权限！"));
        return false;
    }
    // rows is rewritten while copy keeps the stored rows to copy from.
    DataSet rows;
    if (!OpenSqlFields(db, dataNo, rows))
        return false;
    DataSet copy;
    OpenSqlFieldsTemp(db, dataNo, copy);

    // Every row is deleted and appended anew, numbered 1, 2, 3 and so on in the new order.
    DeleteAllRows(rows);
    int serial = 0;
    auto append = [&](const QVariant &width) {
        rows.append();
        CopyRecord(copy, rows);
        rows.field(QStringLiteral("SerialNo")).setValue(++serial);
        if (width.isValid())
            rows.field(QStringLiteral("ClientWidth")).setValue(width);
        rows.post();
    };
    QHash<int, int> newTags; // grid column -> serial number it is saved under
    QSet<qint64> written;
    // Walks columns in display order, skipping tags that are not positive, already written or have
    // no stored row; display tags 5, 2, 7 are saved as serials 1, 2, 3.
    for (int c : grid.displayOrder()) {
        const GridColumn column = grid.gridColumn(c);
        if (column.tag <= 0 || written.contains(column.tag)
            || !copy.locate(QStringLiteral("SerialNo"), {column.tag}))
            continue;
        written.insert(column.tag);
        append(column.width);
        newTags.insert(c, serial);
    }
    // Rows no grid column claimed keep their stored width and follow in copy's order.
    for (copy.first(); !copy.eof(); copy.next())
        if (!written.contains(copy.field(QStringLiteral("SerialNo")).asInteger()))
            append({});

    // Written in one transaction keyed on DataNo and SerialNo; the in-memory changes are accepted
    // only after commit.
    Transaction t(db);
    rows.applyUpdates(db, QStringLiteral("XTSqlField"), {QStringLiteral("DataNo"), QStringLiteral("SerialNo")});
    t.commit();
    rows.acceptChanges();
    // Grid tags are renumbered to the new serials, so a later save still finds each column's row.
    for (auto it = newTags.cbegin(); it != newTags.cend(); ++it)
        grid.setColumnTag(it.key(), it.value());
    return true;
}

void initDbGrid(DataGrid &grid, const QString &dataNo)
{
    initDbGrid(sharedConnection(), grid, dataNo);
}

bool OpenSqlFieldsTemp(const QString &dataNo, DataSet &dataSet)
{
    return OpenSqlFieldsTemp(sharedConnection(), dataNo, dataSet);
}

bool SaveGridColumns(DataGrid &grid, const QString &dataNo)
{
    Database &db = sharedConnection();
    return SaveGridColumns(db, grid, dataNo, IsSystemUser(db, loginContext().UserCode));
}
