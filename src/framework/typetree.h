#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

class Database;
class QTreeWidget;
class QTreeWidgetItem;

// Category tables (supplier, client, goods types, departments, ...): each row
// has a number, a code, a name, a parent number (0 at the top) and an
// AutoCode, the parent's AutoCode followed by the row's own number.

// What a node of a category tree carries.
struct TNodeData
{
    QVariant ParentID; // parent number as the table holds it
    QVariant SonID;    // the category's own number
    QString Soncaption;
    QString AutoValue; // its AutoCode
};
Q_DECLARE_METATYPE(TNodeData)

// The data of a node; empty for the root and for nodes without data.
TNodeData nodeData(const QTreeWidgetItem *node);
bool hasNodeData(const QTreeWidgetItem *node);
void setNodeData(QTreeWidgetItem *node, const TNodeData &data);

// The columns of one category table.
struct TypeTable
{
    QString table;
    QString keyField;    // number column ("GoodsTypeNo")
    QString codeField;   // code column ("GoodsTypeCode"); may be empty for loading
    QString nameField;   // name column ("GoodsTypeName")
    QString parentField = QStringLiteral("ParentNo");
};

// Adds the rows whose parent is `parentNo` under `node`, each followed by its
// own children (depth first), and expands the tree.
void AddTypeNodes(Database &db, const TypeTable &t, QTreeWidgetItem *node, const QVariant &parentNo);
// Builds the whole tree in one query under the tree's first top-level node
// (the root the window holds), each row under the row whose AutoCode its own
// begins with; rows may come in any order. Expands the tree.
void BuildTypeTree(Database &db, const TypeTable &t, QTreeWidget *tree);

// The category filter: " AutoCode LIKE :name ESCAPE ..." bound to the node's
// AutoCode followed by "%", so the category and all below it.
QString typeCondition(const QString &paramName);
QVariant typePattern(const QString &autoCode);

// The category last chosen in a tree opened as a chooser; the reader clears them.
extern QString PickedTypeNo;
extern QString PickedTypeName;

// Why a category change was refused, in the system's words.
struct CategoryRefusal
{
    QString text;
};

struct SavedCategory
{
    QString key; // the number actually stored
    QString autoCode;
};

// Adds a category under `parentNo` (0 or empty at the top) with the parent's
// AutoCode: a new number of the organisation (width 4), the parent column and
// the AutoCode, in one transaction. A code that exists, letter case aside,
// is refused with "已存在该编号！" (CategoryRefusal); the table's unique index
// catches one taken meanwhile. `extra` holds further columns of the row (a
// subject's Memo). Returns the row saved.
SavedCategory InsertCategory(Database &db, const TypeTable &t, const QString &orgDptNo, const QVariant &parentNo,
                             const QString &parentAutoCode, const QString &code, const QString &name,
                             const QVariantMap &extra = {});
// Renames a category: its code may not become another row's code.
void UpdateCategory(Database &db, const TypeTable &t, const QVariant &key, const QString &code, const QString &name,
                    const QVariantMap &extra = {});
// Deletes a category that has no children in the table ("该结点包含下级子结点,
// 不能删除！ " otherwise); one in use is refused by the database's foreign keys.
void DeleteCategory(Database &db, const TypeTable &t, const QVariant &key);
// The AutoCode of a category, empty when there is no such row.
QString GetTypeAutoCode(Database &db, const QString &table, const QString &keyField, const QVariant &key);

// The category tree beside a list or picker: the subclass names the category
// table and its columns, and the window loads it under a root node.
struct TypeTreeFields
{
    QString strTypeTableName;                          // "JBClientType"; empty: no tree
    QString strParentFieldName = QStringLiteral("ParentNo");
    QString strBTypeNo;                                // number column
    QString strBTypeCode;                              // code column
    QString strBTypeName;                              // name column
    QString strTypeRootCaption = QStringLiteral("所有类别");
    bool blnTypeByParent = false; // built from the root by parent links, not in one pass

    TypeTable typeTable() const;
    // Empties the tree and loads it under a new root node; nothing without a table.
    void LoadTypeTree(Database &db, QTreeWidget *tree) const;
};
