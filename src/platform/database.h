#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <stdexcept>

class QSqlDatabase;
class QSqlQuery;
class QSqlError;
class QSqlRecord;

enum class Engine { Sqlite, Postgres };

QString engineName(Engine engine);

// Where and how to connect. The server name of the settings file picks the
// engine: "." or empty means the embedded engine, anything else a PostgreSQL
// host ("host" or "host:port", or a socket folder starting with "/").
struct ConnectionSettings
{
    Engine engine = Engine::Sqlite;
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString database;         // PostgreSQL database name, or SQLite file path
    int connectTimeout = 50;  // seconds
    int busyTimeoutMs = 10000;    // SQLite: how long to wait for another writer
    bool createIfMissing = false; // SQLite: create the file when missing
    bool readOnly = false;

    static bool isEmbeddedServer(const QString &serverName);
    // Settings for a database of the given server; embedded databases are the
    // file <dataFolder>/<database>.db.
    static ConnectionSettings forServer(const QString &serverName, const QString &user,
                                        const QString &password, const QString &database,
                                        const QString &dataFolder);
    static QString embeddedFile(const QString &dataFolder, const QString &database);
};

// The kinds of database failure that callers tell apart, the same on both engines.
enum class ErrorClass {
    None,
    Unique,
    ForeignKey,
    NotNull,
    Check,
    Serialization,
    Deadlock,
    Busy,
    ConnectionLost,
    CannotConnect,
    ReadOnly,
    NotADatabase,
    Other
};

QString errorClassName(ErrorClass cls);

// Every database failure is thrown as one of these; the server's own message is kept.
class DbError : public std::runtime_error
{
public:
    DbError(ErrorClass cls, const QString &message, const QString &nativeCode = {},
            const QString &sql = {});

    ErrorClass errorClass() const { return m_class; }
    const QString &message() const { return m_message; }
    const QString &nativeCode() const { return m_native; }
    const QString &sql() const { return m_sql; }
    // Serialization failures, deadlocks and busy databases go away when the
    // whole transaction is run again.
    bool isRetryable() const;

private:
    ErrorClass m_class;
    QString m_message;
    QString m_native;
    QString m_sql;
};

ErrorClass classifyError(Engine engine, const QString &nativeCode, const QString &text);

// One named parameter; the name is written without the colon.
struct Param
{
    Param(QString n, QVariant v) : name(std::move(n)), value(std::move(v)) {}
    QString name;
    QVariant value;
};
using Params = QList<Param>;

// How a result column is read: the same kind for one column on both engines.
enum class FieldKind { Unknown, Integer, Decimal, Text, Blob };

// Values as the data layer hands them out: integers as qint64, exact numbers
// as Decimal, dates as ISO text, nulls as a null QVariant.
// `scale` (when not negative) is the declared scale of an exact-number column.
QVariant normaliseValue(const QVariant &value, FieldKind kind, int scale = -1);

class Database;

// A forward-only result. Values come normalised: integers as qint64, exact
// numbers as Decimal, dates and times as ISO text ("2024-05-15",
// "2024-05-15 10:01:02"), nulls as a null QVariant.
class SqlCursor
{
public:
    SqlCursor(SqlCursor &&) noexcept;
    SqlCursor &operator=(SqlCursor &&) noexcept;
    ~SqlCursor();

    bool next();
    int columnCount() const;
    QString columnName(int i) const;
    int columnIndex(const QString &name) const; // without regard to case, -1 when absent
    FieldKind columnKind(int i) const;
    QVariant value(int i) const;
    QVariant value(const QString &name) const;

private:
    friend class Database;
    SqlCursor(Database *db, std::unique_ptr<QSqlQuery> q, QString sql);
    void describe();

    Database *m_db = nullptr;
    std::unique_ptr<QSqlQuery> m_q;
    QString m_sql;
    QStringList m_names;
    struct Column
    {
        FieldKind kind;
        int scale;
    };
    QList<Column> m_columns;
    bool m_described = false;
};

// One connection to one database, of either engine. Not copyable; each object
// has its own Qt connection name. Every statement takes :named parameters.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens (closing first when open); throws DbError of class CannotConnect,
    // NotADatabase or ReadOnly with a readable reason.
    void open(const ConnectionSettings &settings);
    bool tryOpen(const ConnectionSettings &settings, QString *reason = nullptr);
    void close();
    bool isOpen() const;

    Engine engine() const { return m_settings.engine; }
    const ConnectionSettings &settings() const { return m_settings; }
    QString connectionName() const { return m_name; }
    QSqlDatabase qt() const;

    // Runs a statement; returns the number of rows changed.
    int exec(const QString &sql, const Params &params = {});
    // First column of the first row, or a null QVariant.
    QVariant scalar(const QString &sql, const Params &params = {});
    // True when the query returns a row.
    bool exists(const QString &sql, const Params &params = {});
    SqlCursor query(const QString &sql, const Params &params = {});

    int transactionDepth() const { return m_depth; }
    // Statements sent since open (or the last reset); tests count queries with it.
    quint64 statementCount() const { return m_statements; }
    void resetStatementCount() { m_statements = 0; }

    // The value as it is bound: Decimal exact, dates as ISO text, true as 1.
    QVariant bindValue(const QVariant &value) const;
    // Prepares a statement (without running it) and throws when the text is
    // wrong; used to check catalogue SQL.
    void prepareOnly(const QString &sql);

    // Creating and dropping whole databases. On PostgreSQL these run on a short-
    // lived connection to the maintenance database "postgres" of the same server,
    // outside any transaction; new databases use C collation and ctype so that
    // text compares and sorts as on the embedded engine. The name must be an
    // identifier (letters, digits, underscores). An existing database is never
    // replaced: creating one that exists throws.
    static void createDatabase(const ConnectionSettings &settings);
    static void dropDatabase(const ConnectionSettings &settings);
    static bool databaseExists(const ConnectionSettings &settings);
    // The maintenance database of the server these settings name.
    static ConnectionSettings maintenanceSettings(const ConnectionSettings &settings);

    // For the platform layer: the raw SQLite handle (sqlite3*), or null.
    void *sqliteHandle() const;
    [[noreturn]] void raise(const QSqlError &error, const QString &sql) const;

private:
    friend class Transaction;
    friend class SqlCursor;

    QSqlQuery &cached(const QString &sql);
    std::unique_ptr<QSqlQuery> direct(const QString &sql);
    QSqlQuery &prepared(const QString &sql, const Params &params, std::unique_ptr<QSqlQuery> &holder);
    void bindAll(QSqlQuery &q, const Params &params) const;
    void run(QSqlQuery &q, const QString &sql);
    void clearCache();

    QString m_name;
    ConnectionSettings m_settings;
    int m_depth = 0;
    quint64 m_statements = 0;
    struct Cache;
    std::unique_ptr<Cache> m_cache;
};

// A transaction on one connection, rolled back unless committed. Nested guards
// become savepoints. SQLite begins IMMEDIATE so that two writers cannot both pass
// a check; PostgreSQL runs at read committed and relies on row locks.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    bool isActive() const { return m_active; }

private:
    Database &m_db;
    int m_level;
    bool m_active = true;
};

// Runs `work` (which opens its own transaction) again when it fails with a
// retryable error, up to `attempts` times. Inside an open transaction it runs once,
// since only the outermost transaction can be repeated.
void withRetry(Database &db, const std::function<void()> &work, int attempts = 5);
