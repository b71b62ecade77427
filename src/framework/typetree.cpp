/*
 * Loads category tables into a QTreeWidget and writes category rows. Each tree node carries a
 * TNodeData in column 0 under Qt::UserRole, which setNodeData writes and nodeData and hasNodeData
 * read. The tree is filled in one of two ways. AddTypeNodes issues one query per parent, recursing
 * downward. BuildTypeTree reads the table once and places each row under the node whose AutoCode
 * prefixes its own. InsertCategory, UpdateCategory and DeleteCategory each open a Transaction, run
 * a refusal check that throws CategoryRefusal, write, and commit. Table and column names are
 * pasted into SQL text through id(), while values are always bound as parameters.
 */
#include "framework/typetree.h"

#include "app/ordernumbers.h"
#include "platform/database.h"
#include "platform/dialect.h"
#include "platform/sqltext.h"

#include <QtCore/QHash>
#include <QtWidgets/QTreeWidget>

// Defined here as empty strings; nothing in this file writes or reads them.
QString PickedTypeNo;
QString PickedTypeName;

TNodeData nodeData(const QTreeWidgetItem *node)
{
    // A null node, or an item whose UserRole holds no TNodeData (such as the caption-only root),
    // yields a default-constructed TNodeData.
    return node ? node->data(0, Qt::UserRole).value<TNodeData>() : TNodeData{};
}

bool hasNodeData(const QTreeWidgetItem *node)
{
    // Tells data-bearing nodes from the root, since nodeData returns the same empty value for
    // both.
    return node && node->data(0, Qt::UserRole).canConvert<TNodeData>();
}

void setNodeData(QTreeWidgetItem *node, const TNodeData &data)
{
    // Writes the slot nodeData and hasNodeData read; node must not be null.
    node->setData(0, Qt::UserRole, QVariant::fromValue(data));
}

namespace {

QString id(const QString &name)
{
    // Names cannot be bound as parameters, so every table and column name goes through
    // sqltext::checkIdentifier before it is concatenated into SQL.
    return sqltext::checkIdentifier(name);
}

struct TypeRow
{
    TNodeData data;
};

// Reads the parent, key and name columns named by the TypeTable, plus a fixed AutoCode column, so
// every category table loaded here must have an AutoCode column.
TypeRow readRow(const SqlCursor &c, const TypeTable &t)
{
    TypeRow r;
    r.data.ParentID = c.value(t.parentField);
    r.data.SonID = c.value(t.keyField);
    r.data.Soncaption = c.value(t.nameField).toString();
    r.data.AutoValue = c.value(QStringLiteral("AutoCode")).toString();
    return r;
}

QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const TNodeData &data)
{
    // Constructing with a parent appends the item as that parent's last child, so siblings appear
    // in query order.
    auto *item = new QTreeWidgetItem(parent, {data.Soncaption});
    setNodeData(item, data);
    return item;
}

} // namespace

void AddTypeNodes(Database &db, const TypeTable &t, QTreeWidgetItem *node, const QVariant &parentNo)
{
    // The rows are collected, and the cursor is destroyed at the end of the inner block, before
    // recursing. Only one cursor is therefore open while each child level runs its own query.
    QList<TypeRow> rows;
    {
        SqlCursor c = db.query(QStringLiteral("SELECT * FROM ") + id(t.table) + QStringLiteral(" WHERE ")
                                   + id(t.parentField) + QStringLiteral(" = :p ORDER BY ") + id(t.keyField),
                               {{QStringLiteral("p"), parentNo}});
        while (c.next())
            rows << readRow(c, t);
    }
    // Depth first: each new node gets all its descendants before the next sibling is added. A row
    // with no children ends the recursion with an empty query.
    for (const TypeRow &r : rows)
        AddTypeNodes(db, t, addNode(node, r.data), r.data.SonID);
    // A node not yet in a tree widget skips expansion. Otherwise the expansion runs at every
    // level, and the outermost call leaves the tree fully expanded.
    if (node->treeWidget())
        node->treeWidget()->expandAll();
}

void BuildTypeTree(Database &db, const TypeTable &t, QTreeWidget *tree)
{
    // Uses the first top-level item, which is the root LoadTypeTree has just added. With no
    // top-level item, rows go directly under the invisible root.
    QTreeWidgetItem *root = tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : tree->invisibleRootItem();
    // Maps each AutoCode to its node, so a later row finds its parent by the parent's AutoCode.
    QHash<QString, QTreeWidgetItem *> byCode;
    // Ordering by AutoCode puts a code before every longer code it prefixes, so a parent is
    // already in byCode when its children arrive.
    SqlCursor c = db.query(QStringLiteral("SELECT * FROM ") + id(t.table) + QStringLiteral(" ORDER BY AutoCode"));
    while (c.next()) {
        const TypeRow r = readRow(c, t);
        const QString own = r.data.SonID.toString();
        const QString code = r.data.AutoValue;
        // A row's AutoCode is its parent's followed by its own number; a row
        // whose parent is missing stays at the top rather than being lost.
        QTreeWidgetItem *parent = root;
        // Example: number 0003 with AutoCode 00010003 yields parent code 0001. An empty number, a
        // code no longer than the number, or a code not ending in it keeps the row at the root.
        if (!own.isEmpty() && code.size() > own.size() && code.endsWith(own))
            parent = byCode.value(code.chopped(own.size()), root);
        // A repeated AutoCode overwrites the map entry, so later children attach to the last node
        // with that code.
        byCode.insert(code, addNode(parent, r.data));
    }
    tree->expandAll();
}

QString typeCondition(const QString &paramName)
{
    // Builds only the SQL fragment. The caller binds paramName to typePattern's value, since both
    // sides come from the same sqltext pair.
    return QStringLiteral("AutoCode LIKE :") + paramName + sqltext::likeEscapeClause();
}

QVariant typePattern(const QString &autoCode)
{
    return sqltext::likeStartsWith(autoCode);
}

namespace {

void refuseDuplicateCode(Database &db, const TypeTable &t, const QString &code, const QVariant &self)
{
    // Compares trimmed stored codes with the trimmed new code through dialect::ciEquals, so
    // surrounding spaces cannot make a second copy of a code.
    QString sql = QStringLiteral("SELECT 1 FROM ") + id(t.table) + QStringLiteral(" WHERE ")
        + dialect::ciEquals(QStringLiteral("trim(") + id(t.codeField) + u')', QStringLiteral(":code"));
    Params params{{QStringLiteral("code"), code.trimmed()}};
    // An invalid self means an insert, and no row is excluded. A valid self excludes the row being
    // edited, so it may keep its own code.
    if (self.isValid()) {
        sql += QStringLiteral(" AND ") + id(t.keyField) + QStringLiteral(" <> :self");
        params.append({QStringLiteral("self"), self});
    }
    if (db.exists(sql, params))
        throw CategoryRefusal{QStringLiteral("已存在该编号！")};
}

} // namespace

namespace {

// ", Memo" and ", :x_Memo" (or ", Memo = :x_Memo") for the further columns.
struct ExtraColumns
{
    QString names;
    QString values;
    QString assignments;
    // Bound under the same x_ names that values and assignments refer to.
    Params params;
};

// Walks the map in key order, so the three strings and the params stay in one matching order. The
// x_ prefix keeps extra names apart from the fixed parameters. Example: {Memo: "a"} gives ",
// Memo", ", :x_Memo" and ", Memo = :x_Memo". An empty map adds nothing.
ExtraColumns extraColumns(const QVariantMap &extra)
{
    ExtraColumns out;
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        const QString column = id(it.key());
        const QString param = QStringLiteral("x_") + column;
        out.names += QStringLiteral(", ") + column;
        out.values += QStringLiteral(", :") + param;
        out.assignments += QStringLiteral(", ") + column + QStringLiteral(" = :") + param;
        out.params.append({param, it.value()});
    }
    return out;
}

} // namespace

SavedCategory InsertCategory(Database &db, const TypeTable &t, const QString &orgDptNo, const QVariant &parentNo,
                             const QString &parentAutoCode, const QString &code, const QString &name,
                             const QVariantMap &extra)
{
    const ExtraColumns more = extraColumns(extra);
    // A null or empty parent number is stored as 0, the top level's parent.
    const QVariant parent = parentNo.isNull() || parentNo.toString().isEmpty() ? QVariant(0) : parentNo;
    // The duplicate check and the insert share this transaction. Any throw before commit rolls
    // back in the Transaction destructor.
    Transaction tr(db);
    refuseDuplicateCode(db, t, code, {});
    SavedCategory saved;
    // The lambda receives the key InsertWithNextCode supplies, with width 4 for orgDptNo, and
    // writes the row with it. saved.autoCode is rebuilt from that key on each call.
    saved.key = InsertWithNextCode(db, orgDptNo, t.table, t.keyField, 4, [&](const QString &key) {
        // Example: parent AutoCode 0001 and key 0003 give 00010003. A top-level row, with an empty
        // parentAutoCode, gets just 0003.
        saved.autoCode = parentAutoCode + key;
        Params params{{QStringLiteral("key"), key},
                      {QStringLiteral("code"), code.trimmed()},
                      {QStringLiteral("name"), name.trimmed()},
                      {QStringLiteral("parent"), parent},
                      {QStringLiteral("auto"), saved.autoCode}};
        // Extra parameters follow the fixed ones, while more.names and more.values append their
        // columns in the same order.
        params += more.params;
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, AutoCode%6) VALUES (:key, :code, :name, :parent, :auto%7)")
                    .arg(id(t.table), id(t.keyField), id(t.codeField), id(t.nameField), id(t.parentField), more.names,
                         more.values),
                params);
    });
    // An empty key means no row was saved. The result is empty, and the destructor rolls back.
    if (saved.key.isEmpty())
        return {};
    tr.commit();
    return saved;
}

void UpdateCategory(Database &db, const TypeTable &t, const QVariant &key, const QString &code, const QString &name,
                    const QVariantMap &extra)
{
    const ExtraColumns more = extraColumns(extra);
    Transaction tr(db);
    // Passing key excludes this row from the duplicate check. The parent and AutoCode are not
    // touched here.
    refuseDuplicateCode(db, t, code, key);
    Params params{{QStringLiteral("code"), code.trimmed()}, {QStringLiteral("name"), name.trimmed()}, {QStringLiteral("key"), key}};
    params += more.params;
    // %5 comes before %4 in the text, but arg fills placeholders by number, so assignments go
    // after the name column and the key column goes in the WHERE. With no extras, %5 is empty.
    db.exec(QStringLiteral("UPDATE %1 SET %2 = :code, %3 = :name%5 WHERE %4 = :key")
                .arg(id(t.table), id(t.codeField), id(t.nameField), id(t.keyField), more.assignments),
            params);
    tr.commit();
}

void DeleteCategory(Database &db, const TypeTable &t, const QVariant &key)
{
    Transaction tr(db);
    // Refuses while any row of the same table names this key as its parent. Rows in other tables
    // are left to the foreign keys.
    if (db.exists(QStringLiteral("SELECT 1 FROM ") + id(t.table) + QStringLiteral(" WHERE ") + id(t.parentField)
                      + QStringLiteral(" = :key"),
                  {{QStringLiteral("key"), key}}))
        throw CategoryRefusal{QStringLiteral("该结点包含下级子结点,不能删除！ ")};
    db.exec(QStringLiteral("DELETE FROM ") + id(t.table) + QStringLiteral(" WHERE ") + id(t.keyField)
                + QStringLiteral(" = :key"),
            {{QStringLiteral("key"), key}});
    tr.commit();
}

QString GetTypeAutoCode(Database &db, const QString &table, const QString &keyField, const QVariant &key)
{
    // scalar returns an invalid QVariant when no row matches, and toString turns that into an
    // empty string.
    return db.scalar(QStringLiteral("SELECT AutoCode FROM ") + id(table) + QStringLiteral(" WHERE ") + id(keyField)
                         + QStringLiteral(" = :key"),
                     {{QStringLiteral("key"), key}})
        .toString();
}

TypeTable TypeTreeFields::typeTable() const
{
    // Positional initialisation follows TypeTable's field order: table, key, code, name, parent.
    return {strTypeTableName, strBTypeNo, strBTypeCode, strBTypeName, strParentFieldName};
}

void TypeTreeFields::LoadTypeTree(Database &db, QTreeWidget *tree) const
{
    // clear() deletes the old items, so pointers to earlier nodes become dangling.
    tree->clear();
    if (strTypeTableName.isEmpty())
        return;
    // The root gets a caption only and no TNodeData, so hasNodeData is false for it.
    auto *root = new QTreeWidgetItem(tree, {strTypeRootCaption});
    // By parent, the tree is built with one query per node, starting from parent number 0.
    // Otherwise a single AutoCode-ordered query places the rows under the root just added.
    if (blnTypeByParent)
        AddTypeNodes(db, typeTable(), root, 0);
    else
        BuildTypeTree(db, typeTable(), tree);
    tree->setCurrentItem(root);
}
