#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <stdexcept>

class Database;

namespace schema {
class Schema;
}

// The rows an account set brings (SQL texts, grid columns, modules, numbering
// rules, code tables) live in text files of the project's own format, embedded
// as resources under ":/catalogue/". docs/catalogue.md describes the format.
namespace accountdb {

// A malformed file or a row the database refused: the file, the line and why.
class CatalogueError : public std::runtime_error
{
public:
    CatalogueError(const QString &file, int line, const QString &message);
    const QString &file() const { return m_file; }
    int line() const { return m_line; }
    const QString &message() const { return m_message; }

private:
    QString m_file;
    int m_line;
    QString m_message;
};

// One row of one table, with the values converted to the column kinds of the
// schema (integers and flags as qint64, decimals as Decimal, dates as ISO text).
struct CatalogueRow
{
    QString table; // as the schema spells it
    QList<QPair<QString, QVariant>> values;
    QString file;
    int line = 0;

    QVariant value(const QString &column) const; // without regard to case
};

// Parses one file; `fileName` only names it in errors. A binary column's
// value "@name" is the content of the file `name` in `folder` (the folder of
// the catalogue file); without a folder binary columns cannot be written.
QList<CatalogueRow> parseCatalogue(const QString &fileName, const QString &text,
                                   const schema::Schema &schema, const QString &folder = {});

// The embedded catalogue files, sorted by name.
QStringList catalogueFiles();

// Reads and parses files (resource or disk paths) against the account schema.
QList<CatalogueRow> readCatalogue(const QStringList &files = catalogueFiles());

// Inserts the rows of the files into the account-set database, in one
// transaction, parents before children. Returns the number of rows written.
int loadCatalogue(Database &db, const QStringList &files = catalogueFiles());
int loadCatalogueRows(Database &db, const QList<CatalogueRow> &rows);

} // namespace accountdb
