/*
 * Puts SQLite (an embedded file) and PostgreSQL behind one Database type over a named Qt SQL
 * connection. Statements go through prepared(). On PostgreSQL, statements without parameters run
 * directly; otherwise they are prepared once, kept in an LRU cache keyed by SQL text, then bound
 * and run. Cursors always get their own query. Values going in pass through bindValue, and values
 * coming out pass through normaliseValue, using column kinds from describeColumn, so numbers
 * become Decimal and dates become text. Failures become DbError, classified by raise and
 * classifyError. Transaction nests through m_depth as BEGIN plus savepoints, and withRetry reruns
 * work only outside a transaction.
 */
#include "platform/database.h"

#include "platform/decimal.h"
#include "platform/dialect.h"
#include "platform/sqltext.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlError>
#include <QtSql/QSqlField>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <QtSql/QSqlResult>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <list>
#include <unordered_map>

namespace {

// Gives each Database its own Qt connection name. The counter is atomic, so instances built on
// different threads still get distinct names.
std::atomic<int> g_connectionCounter{0};

// INT is tested first, so INTEGER and BIGINT are Integer. NUMERIC(18,4) is Decimal, and VARCHAR,
// DATE or any unmatched type falls to Text.
FieldKind kindOfDeclType(const char *decl)
{
    const QByteArray t = QByteArray(decl).toUpper();
    if (t.contains("INT"))
        return FieldKind::Integer;
    if (t.contains("NUMERIC") || t.contains("DECIMAL") || t.contains("REAL") || t.contains("DOUB")
        || t.contains("FLOA") || t.contains("MONEY"))
        return FieldKind::Decimal;
    if (t.contains("BLOB") || t.contains("BYTEA"))
        return FieldKind::Blob;
    return FieldKind::Text;
}

FieldKind kindOfMetaType(int id)
{
    // Bool counts as Integer. Dates and any type not listed fall to Text.
    switch (id) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return FieldKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldKind::Decimal;
    case QMetaType::QByteArray:
        return FieldKind::Blob;
    default:
        return FieldKind::Text;
    }
}

FieldKind kindOfValue(const QVariant &v)
{
    // An invalid value gives Unknown rather than a guess.
    return v.isValid() ? kindOfMetaType(v.metaType().id()) : FieldKind::Unknown;
}

bool isTextLostConnection(const QString &t)
{
    // Case-insensitive substrings of lost-connection messages, for PostgreSQL errors that carry no
    // SQLSTATE.
    static const char *const needles[] = {"server closed the connection", "no connection to the server",
                                          "terminating connection", "connection not open",
                                          "could not receive data", "could not send data",
                                          "connection to server was lost", "SSL SYSCALL error"};
    for (const char *n : needles)
        if (t.contains(QLatin1String(n), Qt::CaseInsensitive))
            return true;
    return false;
}

// Decimal::fromDouble without the detour through text, for the usual double
// that is the nearest one to a value of at most six places (then exactly the
// same result); SQLite hands every NUMERIC value over as a double.
Decimal decimalFromDouble(double d)
{
    // Below 2^31 the value times 1e6 fits a qint64. If m/1e6 gives back d exactly, the mantissa is
    // used directly. Example: 12.34 gives m = 12340000.
    if (std::fabs(d) < 2147483648.0) {
        const qint64 m = std::llround(d * 1e6);
        if (double(m) / 1e6 == d)
            return Decimal::fromMantissa(m, Decimal::MaxScale).normalized();
    }
    return Decimal::fromDouble(d).normalized();
}

// SQLite stores a NUMERIC(p,s) column already rounded to s places (the schema's
// triggers see to it), so the double is turned straight into that scale.
Decimal decimalFromDouble(double d, int scale)
{
    // An unknown scale (-1 from scaleOfDeclType) or one above MaxScale uses the general
    // conversion.
    if (scale < 0 || scale > Decimal::MaxScale)
        return decimalFromDouble(d);
    static constexpr double kPow[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    // Below 9e15 the scaled double is still an exact integer range, so llround gives the mantissa.
    // Example: 3.14159 at scale 4 gives 31416.
    if (std::fabs(d) * kPow[scale] < 9.0e15)
        return Decimal::fromMantissa(std::llround(d * kPow[scale]), scale);
    return decimalFromDouble(d).withScale(scale);
}

// "NUMERIC(18,4)" -> 4; -1 when the declared type names no scale.
int scaleOfDeclType(const char *decl)
{
    const QByteArray t(decl);
    // Looks for ( then a comma after it, then ) after the comma. NUMERIC(10), having no comma,
    // gives -1.
    const int open = t.indexOf('('), comma = t.indexOf(',', open), close = t.indexOf(')', comma);
    if (open < 0 || comma < 0 || close < 0)
        return -1;
    bool ok = false;
    const int scale = t.mid(comma + 1, close - comma - 1).trimmed().toInt(&ok);
    return ok ? scale : -1;
}

struct ColumnInfo
{
    FieldKind kind = FieldKind::Unknown;
    int scale = -1;
};

// The kind (and for exact numbers the scale) of one result column. SQLite's
// declared types tell more than Qt's guess from them; expressions have none, so
// the current row's value decides.
ColumnInfo describeColumn(const QSqlQuery &q, const QSqlRecord &rec, int i, Engine engine)
{
    ColumnInfo c;
    if (engine == Engine::Sqlite) {
        // The handle's type name is checked before the cast, so a handle from another driver is
        // not reinterpreted.
        const QVariant h = q.result()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0) {
            auto *stmt = *static_cast<sqlite3_stmt *const *>(h.constData());
            // decltype is null for expressions and computed columns, which then fall to the value
            // test.
            if (const char *decl = sqlite3_column_decltype(stmt, i)) {
                c.kind = kindOfDeclType(decl);
                if (c.kind == FieldKind::Decimal)
                    c.scale = scaleOfDeclType(decl);
                return c;
            }
        }
        // The current row decides. Described before the first next(), such a column stays Unknown.
        c.kind = q.isValid() ? kindOfValue(q.value(i)) : FieldKind::Unknown;
        return c;
    }
    const int id = rec.field(i).metaType().id();
    // Dates and times are reported as Text because normaliseValue turns them into strings.
    c.kind = (id == QMetaType::QDate || id == QMetaType::QDateTime || id == QMetaType::QTime) ? FieldKind::Text
                                                                                               : kindOfMetaType(id);
    return c;
}

} // namespace

QVariant normaliseValue(const QVariant &v, FieldKind kind, int scale)
{
    // A null of any type becomes an invalid QVariant, so callers test one form of null.
    if (v.isNull())
        return QVariant();
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::Bool:
        // An integer read from a Decimal column becomes a Decimal. Example: 5 in a scale-2 column
        // takes scale 2.
        if (kind == FieldKind::Decimal)
            return QVariant::fromValue(scale > 0 ? Decimal(v.toLongLong()).withScale(scale) : Decimal(v.toLongLong()));
        return QVariant(v.toLongLong());
    case QMetaType::LongLong:
        if (kind == FieldKind::Decimal)
            return QVariant::fromValue(scale > 0 ? Decimal(v.toLongLong()).withScale(scale) : Decimal(v.toLongLong()));
        // Already a qint64 outside Decimal columns, so it is returned unchanged.
        return v;
    case QMetaType::Double:
    case QMetaType::Float:
        // Every double becomes a Decimal, whatever the column kind. A scale of -1 takes the
        // six-place path.
        return QVariant::fromValue(decimalFromDouble(v.toDouble(), scale));
    case QMetaType::QString:
        if (kind == FieldKind::Decimal) {
            // PostgreSQL NUMERIC arrives as text so that no digit is lost.
            if (auto d = Decimal::parse(v.toString()))
                return QVariant::fromValue(*d);
        } else if (kind == FieldKind::Integer) {
            // Integer columns delivered as text become qint64. Unparsable text is kept as it is.
            bool ok = false;
            const qint64 n = v.toString().toLongLong(&ok);
            if (ok)
                return QVariant(n);
        }
        return v;
    default:
        return v;
    }
}

// ---------------------------------------------------------------- settings

QString engineName(Engine engine)
{
    return engine == Engine::Sqlite ? QStringLiteral("Sqlite") : QStringLiteral("Postgres");
}

bool ConnectionSettings::isEmbeddedServer(const QString &serverName)
{
    const QString s = serverName.trimmed();
    // Empty text or "." selects the embedded SQLite file. Any other text is a PostgreSQL host.
    return s.isEmpty() || s == QLatin1String(".");
}

QString ConnectionSettings::embeddedFile(const QString &dataFolder, const QString &database)
{
    // Example: folder data and database acc give data/acc.db.
    return QDir(dataFolder).filePath(database + QStringLiteral(".db"));
}

ConnectionSettings ConnectionSettings::forServer(const QString &serverName, const QString &user,
                                                 const QString &password, const QString &database,
                                                 const QString &dataFolder)
{
    ConnectionSettings s;
    if (isEmbeddedServer(serverName)) {
        s.engine = Engine::Sqlite;
        s.database = embeddedFile(dataFolder, database);
        return s;
    }
    s.engine = Engine::Postgres;
    QString host = serverName.trimmed();
    // Splits host:port at the last colon when the tail is a number, so db1:5433 gives host db1 and
    // port 5433. A leading '/', a colon at position 0, or a non-numeric tail keeps the whole text
    // as the host.
    const int colon = host.lastIndexOf(u':');
    if (colon > 0 && !host.startsWith(u'/')) {
        bool ok = false;
        const int port = host.mid(colon + 1).toInt(&ok);
        if (ok) {
            s.port = port;
            host = host.left(colon);
        }
    }
    s.host = host;
    s.user = user;
    s.password = password;
    s.database = database;
    return s;
}

// ---------------------------------------------------------------- errors

QString errorClassName(ErrorClass cls)
{
    switch (cls) {
    case ErrorClass::None: return QStringLiteral("None");
    case ErrorClass::Unique: return QStringLiteral("Unique");
    case ErrorClass::ForeignKey: return QStringLiteral("ForeignKey");
    case ErrorClass::NotNull: return QStringLiteral("NotNull");
    case ErrorClass::Check: return QStringLiteral("Check");
    case ErrorClass::Serialization: return QStringLiteral("Serialization");
    case ErrorClass::Deadlock: return QStringLiteral("Deadlock");
    case ErrorClass::Busy: return QStringLiteral("Busy");
    case ErrorClass::ConnectionLost: return QStringLiteral("ConnectionLost");
    case ErrorClass::CannotConnect: return QStringLiteral("CannotConnect");
    case ErrorClass::ReadOnly: return QStringLiteral("ReadOnly");
    case ErrorClass::NotADatabase: return QStringLiteral("NotADatabase");
    case ErrorClass::Other: return QStringLiteral("Other");
    }
    // Returns empty text for a value outside the enum.
    return {};
}

// what() carries the message, while the class, native code and SQL are kept alongside.
DbError::DbError(ErrorClass cls, const QString &message, const QString &nativeCode, const QString &sql)
    : std::runtime_error(message.toStdString()), m_class(cls), m_message(message),
      m_native(nativeCode), m_sql(sql)
{
}

bool DbError::isRetryable() const
{
    // Only conflicts that may clear on a later attempt count here, and withRetry depends on this
    // set.
    return m_class == ErrorClass::Serialization || m_class == ErrorClass::Deadlock
        || m_class == ErrorClass::Busy;
}

ErrorClass classifyError(Engine engine, const QString &nativeCode, const QString &text)
{
    // PostgreSQL: matched by SQLSTATE. Classes 08 (connection exceptions) and 57P0x (operator
    // intervention) count as lost connections. The message text is checked last, for errors
    // without a code.
    if (engine == Engine::Postgres) {
        const QString c = nativeCode.trimmed();
        if (c == QLatin1String("23505")) return ErrorClass::Unique;
        if (c == QLatin1String("23503")) return ErrorClass::ForeignKey;
        if (c == QLatin1String("23502")) return ErrorClass::NotNull;
        if (c == QLatin1String("23514")) return ErrorClass::Check;
        if (c == QLatin1String("40001")) return ErrorClass::Serialization;
        if (c == QLatin1String("40P01")) return ErrorClass::Deadlock;
        if (c == QLatin1String("55P03")) return ErrorClass::Busy;
        if (c == QLatin1String("25006")) return ErrorClass::ReadOnly;
        if (c.startsWith(QLatin1String("08")) || c.startsWith(QLatin1String("57P0")))
            return ErrorClass::ConnectionLost;
        if (isTextLostConnection(text))
            return ErrorClass::ConnectionLost;
        return ErrorClass::Other;
    }
    bool ok = false;
    // SQLite: the native code is compared first as an extended result code. Its low byte is then
    // compared as the primary code, so every BUSY or LOCKED variant counts as Busy.
    const int code = nativeCode.trimmed().toInt(&ok);
    if (ok) {
        switch (code) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            return ErrorClass::Unique;
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            return ErrorClass::ForeignKey;
        case SQLITE_CONSTRAINT_NOTNULL:
            return ErrorClass::NotNull;
        case SQLITE_CONSTRAINT_CHECK:
            return ErrorClass::Check;
        case SQLITE_NOTADB:
            return ErrorClass::NotADatabase;
        case SQLITE_CANTOPEN:
            return ErrorClass::CannotConnect;
        default:
            break;
        }
        switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return ErrorClass::Busy;
        case SQLITE_READONLY:
            return ErrorClass::ReadOnly;
        case SQLITE_NOTADB:
            return ErrorClass::NotADatabase;
        default:
            break;
        }
    }
    // Text fallback, for codes that did not parse or matched nothing above.
    if (text.contains(QLatin1String("UNIQUE constraint failed"))) return ErrorClass::Unique;
    if (text.contains(QLatin1String("FOREIGN KEY constraint failed"))) return ErrorClass::ForeignKey;
    if (text.contains(QLatin1String("NOT NULL constraint failed"))) return ErrorClass::NotNull;
    if (text.contains(QLatin1String("CHECK constraint failed"))) return ErrorClass::Check;
    if (text.contains(QLatin1String("database is locked"))) return ErrorClass::Busy;
    if (text.contains(QLatin1String("not a database"))) return ErrorClass::NotADatabase;
    if (text.contains(QLatin1String("readonly database"))) return ErrorClass::ReadOnly;
    return ErrorClass::Other;
}

// ---------------------------------------------------------------- cursor

SqlCursor::SqlCursor(Database *db, std::unique_ptr<QSqlQuery> q, QString sql)
    : m_db(db), m_q(std::move(q)), m_sql(std::move(sql))
{
}

SqlCursor::SqlCursor(SqlCursor &&) noexcept = default;
SqlCursor &SqlCursor::operator=(SqlCursor &&) noexcept = default;
SqlCursor::~SqlCursor() = default;

void SqlCursor::describe()
{
    // Runs once per cursor, lazily, because SQLite's fallback reads the current row. Columns
    // described before the first next() keep whatever kind that gave.
    if (m_described)
        return;
    m_described = true;
    const QSqlRecord rec = m_q->record();
    const int n = rec.count();
    m_names.reserve(n);
    m_columns.reserve(n);
    for (int i = 0; i < n; ++i) {
        m_names << rec.fieldName(i);
        const ColumnInfo c = describeColumn(*m_q, rec, i, m_db->engine());
        m_columns << Column{c.kind, c.scale};
    }
}

bool SqlCursor::next()
{
    if (!m_q->next())
        return false;
    describe();
    return true;
}

int SqlCursor::columnCount() const
{
    // The const accessors describe lazily through const_cast. Only the cached names and columns
    // change.
    const_cast<SqlCursor *>(this)->describe();
    return m_names.size();
}

QString SqlCursor::columnName(int i) const
{
    const_cast<SqlCursor *>(this)->describe();
    // QList::value gives an empty name for an index out of range.
    return m_names.value(i);
}

int SqlCursor::columnIndex(const QString &name) const
{
    const_cast<SqlCursor *>(this)->describe();
    // Case-insensitive, and the first match wins, so a name repeated in a join resolves to the
    // leftmost column.
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

FieldKind SqlCursor::columnKind(int i) const
{
    const_cast<SqlCursor *>(this)->describe();
    return i >= 0 && i < m_columns.size() ? m_columns[i].kind : FieldKind::Unknown;
}

QVariant SqlCursor::value(int i) const
{
    // An index out of range is normalised with no kind, and returns whatever Qt gives for it.
    if (i < 0 || i >= m_columns.size())
        return normaliseValue(m_q->value(i), FieldKind::Unknown);
    return normaliseValue(m_q->value(i), m_columns[i].kind, m_columns[i].scale);
}

QVariant SqlCursor::value(const QString &name) const
{
    const int i = columnIndex(name);
    // An unknown name throws instead of returning null, so a misspelt column cannot pass for a
    // null value.
    if (i < 0)
        throw DbError(ErrorClass::Other, QStringLiteral("字段不存在: ") + name, {}, m_sql);
    return value(i);
}

// ---------------------------------------------------------------- database

// Prepared statements kept per SQL text; PostgreSQL otherwise prepares on the
// server for every call.
struct Database::Cache
{
    // At most this many prepared queries are kept per connection, and the least recently used is
    // dropped first.
    static constexpr size_t Limit = 128;
    std::list<QString> order; // most recent first
    // Each map entry holds its iterator into order, so a hit moves to the front in constant time.
    std::unordered_map<QString, std::pair<std::unique_ptr<QSqlQuery>, std::list<QString>::iterator>> map;
};

Database::Database()
    : m_name(QStringLiteral("jy_conn_%1").arg(++g_connectionCounter)), m_cache(std::make_unique<Cache>())
{
    // Registers Decimal, so QVariant can carry the values normaliseValue produces.
    registerDecimalMetaType();
}

Database::~Database()
{
    close();
}

QSqlDatabase Database::qt() const
{
    // Passing false fetches the connection without opening it, so a closed connection stays
    // closed.
    return QSqlDatabase::database(m_name, false);
}

bool Database::tryOpen(const ConnectionSettings &settings, QString *reason)
{
    // Only DbError becomes false plus a message. Other exceptions pass through.
    try {
        open(settings);
        return true;
    } catch (const DbError &e) {
        if (reason)
            *reason = e.message();
        return false;
    }
}

void Database::open(const ConnectionSettings &settings)
{
    // Reopening first closes the current connection and drops its cached statements.
    close();
    m_settings = settings;
    m_depth = 0;
    m_statements = 0;
    if (settings.engine == Engine::Sqlite) {
        const QFileInfo fi(settings.database);
        // Without createIfMissing, a missing file is refused rather than created empty. A
        // directory is refused outright. When creation is allowed, the folder is made first.
        if (!fi.exists() && !settings.createIfMissing)
            throw DbError(ErrorClass::CannotConnect,
                          QStringLiteral("数据库文件不存在：") + QDir::toNativeSeparators(settings.database));
        if (fi.exists() && fi.isDir())
            throw DbError(ErrorClass::NotADatabase,
                          QStringLiteral("不是数据库文件：") + QDir::toNativeSeparators(settings.database));
        if (!fi.exists())
            QDir().mkpath(fi.absolutePath());
    }
    {
        // Scoped, so this handle is gone before any later removeDatabase call on the same name.
        QSqlDatabase db = QSqlDatabase::addDatabase(
            settings.engine == Engine::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), m_name);
        if (settings.engine == Engine::Sqlite) {
            db.setDatabaseName(settings.database);
            // A locked database is waited on for busyTimeoutMs before failing as busy.
            QString opts = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(settings.busyTimeoutMs);
            if (settings.readOnly)
                opts += QStringLiteral(";QSQLITE_OPEN_READONLY");
            db.setConnectOptions(opts);
        } else {
            db.setHostName(settings.host);
            if (settings.port > 0)
                db.setPort(settings.port);
            db.setUserName(settings.user);
            db.setPassword(settings.password);
            db.setDatabaseName(settings.database);
            // connect_timeout is in seconds and is kept at least 1.
            db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(std::max(1, settings.connectTimeout)));
        }
        if (!db.open()) {
            const QSqlError err = db.lastError();
            const QString text = err.databaseText().isEmpty() ? err.text() : err.databaseText();
            // The handle is released before removeDatabase, so the failed connection name can be
            // reused by the next open.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw DbError(ErrorClass::CannotConnect, text.trimmed(), err.nativeErrorCode());
        }
    }
    // Setup runs on the newly opened connection. Any failure closes it and rethrows, so no
    // half-configured connection remains open.
    try {
        if (settings.engine == Engine::Sqlite) {
            // Reading the schema proves the file is a database at all.
            scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            // SQLite enforces foreign keys only when enabled per connection, so each open turns
            // them on.
            exec(QStringLiteral("PRAGMA foreign_keys=ON"));
            if (!settings.readOnly) {
                // Only writable connections change the journal mode and sync level.
                exec(QStringLiteral("PRAGMA journal_mode=WAL"));
                exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
            }
            dialect::registerSqliteFunctions(sqliteHandle());
        } else {
            exec(QStringLiteral("SET client_min_messages TO warning"));
        }
    } catch (...) {
        close();
        throw;
    }
    // Reset after setup, so m_statements counts only the caller's statements.
    m_statements = 0;
}

void Database::close()
{
    // Cached queries belong to this connection, so they are destroyed before it closes.
    clearCache();
    m_depth = 0;
    if (QSqlDatabase::contains(m_name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
}

bool Database::isOpen() const
{
    // The name is checked first, so qt() is never asked for a connection that was never added.
    return QSqlDatabase::contains(m_name) && qt().isOpen();
}

void Database::clearCache()
{
    m_cache->map.clear();
    m_cache->order.clear();
}

void *Database::sqliteHandle() const
{
    if (m_settings.engine != Engine::Sqlite || !isOpen())
        return nullptr;
    const QVariant h = qt().driver()->handle();
    // The driver handle's type name is checked before the cast; any mismatch gives null.
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(h.constData());
    return nullptr;
}

QVariant Database::bindValue(const QVariant &value) const
{
    // Null and invalid values are bound as a null string-typed QVariant, so the driver sends NULL.
    if (!value.isValid() || value.isNull())
        return QVariant(QMetaType(QMetaType::QString));
    const int id = value.metaType().id();
    if (id == qMetaTypeId<Decimal>()) {
        const Decimal d = value.value<Decimal>();
        if (m_settings.engine == Engine::Sqlite)
            return d.scale() == 0 ? QVariant(d.mantissa()) : QVariant(d.toDouble());
        return d.toString();
    }
    switch (id) {
    case QMetaType::QDate:
        // Dates and times are bound in the same text formats normaliseValue produces when reading.
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

void Database::bindAll(QSqlQuery &q, const Params &params) const
{
    // Parameter names are given without the colon, and each is bound as :name.
    for (const Param &p : params)
        q.bindValue(u':' + p.name, bindValue(p.value));
}

void Database::raise(const QSqlError &error, const QString &sql) const
{
    // Prefers the server's text and falls back to the driver's.
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    ErrorClass cls = classifyError(m_settings.engine, error.nativeErrorCode(), text);
    // An unclassified error counts as a lost connection when Qt reports a connection error or the
    // connection is closed.
    if (cls == ErrorClass::Other && (error.type() == QSqlError::ConnectionError || !isOpen()))
        cls = ErrorClass::ConnectionLost;
    if (cls == ErrorClass::Other && m_settings.engine == Engine::Postgres && isOpen()) {
        // A dead socket leaves libpq's status bad though the error has no code.
        const QVariant h = qt().driver()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "PGconn*") == 0) {
            PGconn *conn = *static_cast<PGconn *const *>(h.constData());
            if (conn && PQstatus(conn) == CONNECTION_BAD)
                cls = ErrorClass::ConnectionLost;
        }
    }
    // Always throws, so callers treat raise as not returning.
    throw DbError(cls, text, error.nativeErrorCode(), sql);
}

QSqlQuery &Database::cached(const QString &sql)
{
    if (!isOpen())
        throw DbError(ErrorClass::ConnectionLost, QStringLiteral("数据库连接未打开"), {}, sql);
    auto it = m_cache->map.find(sql);
    if (it != m_cache->map.end()) {
        // On a hit, the entry moves to the front of order and the same QSqlQuery is returned for
        // rebinding.
        m_cache->order.splice(m_cache->order.begin(), m_cache->order, it->second.second);
        return *it->second.first;
    }
    auto q = std::make_unique<QSqlQuery>(qt());
    q->setForwardOnly(true);
    q->setNumericalPrecisionPolicy(QSql::HighPrecision);
    // A prepare error throws before the new query enters the cache.
    if (!q->prepare(sql))
        raise(q->lastError(), sql);
    // When full, the back entry of order (the least recently used) is evicted before the new one
    // is added.
    if (m_cache->map.size() >= Cache::Limit) {
        m_cache->map.erase(m_cache->order.back());
        m_cache->order.pop_back();
    }
    m_cache->order.push_front(sql);
    auto &slot = m_cache->map[sql];
    slot.first = std::move(q);
    // The map slot records the new list position, so later hits can splice it.
    slot.second = m_cache->order.begin();
    return *slot.first;
}

void Database::run(QSqlQuery &q, const QString &sql)
{
    ++m_statements;
    if (!q.exec()) {
        const QSqlError err = q.lastError();
        // The statement's state is released before raising, so the cached query can be reused by
        // the next call.
        q.finish();
        raise(err, sql);
    }
}

std::unique_ptr<QSqlQuery> Database::direct(const QString &sql)
{
    if (!isOpen())
        throw DbError(ErrorClass::ConnectionLost, QStringLiteral("数据库连接未打开"), {}, sql);
    // A fresh, uncached query that the caller owns.
    auto q = std::make_unique<QSqlQuery>(qt());
    q->setForwardOnly(true);
    q->setNumericalPrecisionPolicy(QSql::HighPrecision);
    ++m_statements;
    if (!q->exec(sql)) {
        const QSqlError err = q->lastError();
        raise(err, sql);
    }
    return q;
}

QSqlQuery &Database::prepared(const QString &sql, const Params &params, std::unique_ptr<QSqlQuery> &holder)
{
    // PostgreSQL cannot prepare utility statements (BEGIN, SET, DDL), and a
    // statement without parameters gains nothing from a server-side plan.
    if (m_settings.engine == Engine::Postgres && params.isEmpty()) {
        // holder owns the direct query, so the returned reference stays valid until the caller's
        // holder goes out of scope. Cached queries stay owned by the cache.
        holder = direct(sql);
        return *holder;
    }
    // A cached query is shared by all calls with the same SQL text, so its result must be read and
    // finished before that SQL runs again.
    QSqlQuery &q = cached(sql);
    bindAll(q, params);
    run(q, sql);
    return q;
}

int Database::exec(const QString &sql, const Params &params)
{
    std::unique_ptr<QSqlQuery> holder;
    QSqlQuery &q = prepared(sql, params, holder);
    // The affected-row count is taken before finish() releases the result.
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

QVariant Database::scalar(const QString &sql, const Params &params)
{
    std::unique_ptr<QSqlQuery> holder;
    QSqlQuery &q = prepared(sql, params, holder);
    QVariant v;
    // Reads only the first column of the first row. With no row, the result is an invalid
    // QVariant.
    if (q.next()) {
        const ColumnInfo c = describeColumn(q, q.record(), 0, m_settings.engine);
        v = normaliseValue(q.value(0), c.kind, c.scale);
    }
    q.finish();
    return v;
}

bool Database::exists(const QString &sql, const Params &params)
{
    std::unique_ptr<QSqlQuery> holder;
    QSqlQuery &q = prepared(sql, params, holder);
    // True when at least one row comes back; no values are read.
    const bool found = q.next();
    q.finish();
    return found;
}

SqlCursor Database::query(const QString &sql, const Params &params)
{
    if (m_settings.engine == Engine::Postgres && params.isEmpty())
        return SqlCursor(this, direct(sql), sql);
    if (!isOpen())
        throw DbError(ErrorClass::ConnectionLost, QStringLiteral("数据库连接未打开"), {}, sql);
    // Cursors get their own uncached query, because a cursor stays open while other statements,
    // even the same SQL, run on the connection.
    auto q = std::make_unique<QSqlQuery>(qt());
    q->setForwardOnly(true);
    q->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q->prepare(sql))
        raise(q->lastError(), sql);
    bindAll(*q, params);
    run(*q, sql);
    return SqlCursor(this, std::move(q), sql);
}

void Database::prepareOnly(const QString &sql)
{
    if (!isOpen())
        throw DbError(ErrorClass::ConnectionLost, QStringLiteral("数据库连接未打开"), {}, sql);
    QSqlQuery q(qt());
    // Only checks that the SQL prepares; the query is discarded without running.
    if (!q.prepare(sql))
        raise(q.lastError(), sql);
}

// ---------------------------------------------------------------- whole databases

namespace {
QString checkedDatabaseName(const QString &name)
{
    // Database names cannot be bound, so only identifiers are accepted before they are placed in
    // CREATE or DROP text.
    if (!sqltext::isIdentifier(name))
        throw DbError(ErrorClass::Other, QStringLiteral("数据库名只能由字母、数字和下划线组成：") + name);
    return name;
}
} // namespace

ConnectionSettings Database::maintenanceSettings(const ConnectionSettings &settings)
{
    ConnectionSettings s = settings;
    // Uses the server's postgres database with the same credentials, since creating or dropping a
    // database needs a connection to another one.
    s.database = QStringLiteral("postgres");
    return s;
}

bool Database::databaseExists(const ConnectionSettings &settings)
{
    if (settings.engine == Engine::Sqlite)
        return QFileInfo::exists(settings.database);
    // The admin connection closes when admin goes out of scope at return.
    Database admin;
    admin.open(maintenanceSettings(settings));
    return admin.exists(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"),
                        {{QStringLiteral("n"), settings.database}});
}

void Database::createDatabase(const ConnectionSettings &settings)
{
    if (settings.engine == Engine::Sqlite) {
        if (QFileInfo::exists(settings.database))
            throw DbError(ErrorClass::Unique, QStringLiteral("数据库文件已存在：")
                                                  + QDir::toNativeSeparators(settings.database));
        ConnectionSettings s = settings;
        // Opening with createIfMissing makes SQLite create the file, and the temporary connection
        // closes on return.
        s.createIfMissing = true;
        Database db;
        db.open(s);
        return;
    }
    const QString name = checkedDatabaseName(settings.database);
    Database admin;
    admin.open(maintenanceSettings(settings));
    if (admin.exists(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"), {{QStringLiteral("n"), name}}))
        throw DbError(ErrorClass::Unique, QStringLiteral("数据库已存在：") + name);
    // Quoted, so the database has exactly the name a connection will ask for.
    admin.exec(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").arg(name));
}

void Database::dropDatabase(const ConnectionSettings &settings)
{
    if (settings.engine == Engine::Sqlite) {
        // Removes the WAL-mode side files with the main file. A file that exists but will not
        // delete throws Busy, after any earlier ones are already gone.
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            const QString f = settings.database + suffix;
            if (QFileInfo::exists(f) && !QFile::remove(f))
                throw DbError(ErrorClass::Busy, QStringLiteral("无法删除数据库文件：") + QDir::toNativeSeparators(f));
        }
        return;
    }
    const QString name = checkedDatabaseName(settings.database);
    Database admin;
    admin.open(maintenanceSettings(settings));
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(name));
}

// ---------------------------------------------------------------- transactions

Transaction::Transaction(Database &db) : m_db(db), m_level(db.m_depth)
{
    // Depth 0 starts a real transaction, and SQLite's BEGIN IMMEDIATE takes the write lock at
    // once. Nested levels become savepoints named by depth, such as jy_sp1.
    if (m_level == 0) {
        db.exec(db.engine() == Engine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE")
                                              : QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED"));
    } else {
        db.exec(QStringLiteral("SAVEPOINT jy_sp%1").arg(m_level));
    }
    // Depth rises only after the statement succeeds, so a failed BEGIN leaves it unchanged.
    ++db.m_depth;
}

Transaction::~Transaction()
{
    // A committed or rolled-back transaction does nothing here. An active one rolls back, with
    // errors swallowed, since a destructor must not throw.
    if (!m_active)
        return;
    try {
        rollback();
    } catch (...) {
        // The connection may be gone; the server drops the transaction with it.
    }
}

void Transaction::commit()
{
    if (!m_active)
        throw DbError(ErrorClass::Other, QStringLiteral("事务已结束"));
    // Marked ended before the statement, so a failing COMMIT is not retried by the destructor.
    m_active = false;
    m_db.m_depth = m_level;
    if (m_level == 0)
        m_db.exec(QStringLiteral("COMMIT"));
    else
        m_db.exec(QStringLiteral("RELEASE SAVEPOINT jy_sp%1").arg(m_level));
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_db.m_depth = m_level;
    // With the connection closed there is nothing to undo, but depth is still restored.
    if (!m_db.isOpen())
        return;
    if (m_level == 0) {
        m_db.exec(QStringLiteral("ROLLBACK"));
    } else {
        // ROLLBACK TO keeps the savepoint, so it is then released, leaving the outer level as it
        // was before this one began.
        m_db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT jy_sp%1").arg(m_level));
        m_db.exec(QStringLiteral("RELEASE SAVEPOINT jy_sp%1").arg(m_level));
    }
}

void withRetry(Database &db, const std::function<void()> &work, int attempts)
{
    // Tries work up to attempts times. After a retryable failure it sleeps 10·i² ms (10, 40, 90,
    // ...). With attempts of 1 or less, the first failure is rethrown.
    for (int i = 1;; ++i) {
        try {
            work();
            return;
        } catch (const DbError &e) {
            // Never retries inside a transaction, since only the outermost caller can restart it
            // whole. Other exceptions pass straight out.
            if (!e.isRetryable() || i >= attempts || db.transactionDepth() > 0)
                throw;
            QThread::msleep(10 * i * i);
        }
    }
}
