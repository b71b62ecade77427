// The physical limit of posting a document: one header insert, five line
// inserts, five stock upserts and one commit, through our Database class and
// through the same statements on Qt SQL bare, on both engines.

#include "accountdb/schema.h"
#include "platform/decimal.h"
#include "platform/dialect.h"
#include "support/dbtest.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

const schema::Schema &docSchema()
{
    // Built once on first use. BDocLine is keyed by (OrderNo, SerialNo) and references BDoc, so
    // each document's header insert must precede its lines.
    static const schema::Schema s = [] {
        schema::Schema x(1);
        x.table(QStringLiteral("BDoc"))
            .text(QStringLiteral("OrderNo"), 20).notNull()
            .dateTime(QStringLiteral("OrderDate"))
            .text(QStringLiteral("ClientNo"), 10)
            .decimal(QStringLiteral("Amount"), 2)
            .flag(QStringLiteral("CheckFlag"))
            .primaryKey({QStringLiteral("OrderNo")});
        x.table(QStringLiteral("BDocLine"))
            .text(QStringLiteral("OrderNo"), 20).notNull()
            .integer(QStringLiteral("SerialNo")).notNull()
            .text(QStringLiteral("GoodsNo"), 10)
            .decimal(QStringLiteral("Quantity"), 4)
            .decimal(QStringLiteral("Price"), 4)
            .decimal(QStringLiteral("Amount"), 2)
            .primaryKey({QStringLiteral("OrderNo"), QStringLiteral("SerialNo")})
            .references({QStringLiteral("OrderNo")}, QStringLiteral("BDoc"), {QStringLiteral("OrderNo")});
        x.table(QStringLiteral("BStock"))
            .text(QStringLiteral("StoreNo"), 10).notNull()
            .text(QStringLiteral("GoodsNo"), 10).notNull()
            .decimal(QStringLiteral("Quantity"), 4)
            .primaryKey({QStringLiteral("StoreNo"), QStringLiteral("GoodsNo")});
        return x;
    }();
    return s;
}

// These statement texts are shared by both variants, so ours and bare run the same SQL with the
// same named placeholders.
const QString kHeader = QStringLiteral(
    "INSERT INTO BDoc (OrderNo, OrderDate, ClientNo, Amount) VALUES (:OrderNo, :OrderDate, :ClientNo, :Amount)");
const QString kLine = QStringLiteral(
    "INSERT INTO BDocLine (OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount) "
    "VALUES (:OrderNo, :SerialNo, :GoodsNo, :Quantity, :Price, :Amount)");
// The update expression adds the incoming quantity to the stored one. Repeated postings of G1–G5
// to store 01 therefore accumulate on five rows instead of failing on the key.
const QString kStock = dialect::upsert(QStringLiteral("BStock"),
                                       {QStringLiteral("StoreNo"), QStringLiteral("GoodsNo"), QStringLiteral("Quantity")},
                                       {QStringLiteral("StoreNo"), QStringLiteral("GoodsNo")},
                                       {QStringLiteral("Quantity = BStock.Quantity + excluded.Quantity")});

// scratch is declared before db, so it exists when db is opened from it and outlives that
// connection.
struct Fixture
{
    explicit Fixture(Engine e) : scratch(e, &docSchema()), db(scratch.connect()) {}
    testsupport::ScratchDatabase scratch;
    std::unique_ptr<Database> db;
    // Document counter for the fixture; zero-padded to 8 digits, 42 gives "D00000042", well within
    // OrderNo's 20 characters.
    int next = 0;
};

void ours(benchmark::State &state, Engine engine)
{
    Fixture f(engine);
    Database &db = *f.db;
    // With exact decimals, a line amount is 2.5 × 12.34 = 30.85 and the header total is 30.85 × 5
    // = 154.25, the same constants bare binds.
    const Decimal qty = Decimal::fromString(u"2.5"), price = Decimal::fromString(u"12.34");
    for (auto _ : state) {
        // Pre-increment starts numbering at 1 and gives each iteration a fresh primary key.
        const QString no = QStringLiteral("D%1").arg(++f.next, 8, 10, QLatin1Char('0'));
        Transaction t(db);
        // One document is one header insert, five line inserts, five upserts and one commit; each
        // iteration counts as one item.
        db.exec(kHeader, {{QStringLiteral("OrderNo"), no},
                          {QStringLiteral("OrderDate"), QDateTime(QDate(2024, 5, 15), QTime(9, 0))},
                          {QStringLiteral("ClientNo"), QStringLiteral("C1")},
                          {QStringLiteral("Amount"), QVariant::fromValue(qty * price * Decimal(5))}});
        for (int i = 1; i <= 5; ++i) {
            const QString goods = QStringLiteral("G%1").arg(i);
            db.exec(kLine, {{QStringLiteral("OrderNo"), no},
                            {QStringLiteral("SerialNo"), i},
                            {QStringLiteral("GoodsNo"), goods},
                            {QStringLiteral("Quantity"), QVariant::fromValue(qty)},
                            {QStringLiteral("Price"), QVariant::fromValue(price)},
                            {QStringLiteral("Amount"), QVariant::fromValue(qty * price)}});
            // Only the first document inserts these stock rows; every later one takes the update
            // branch.
            db.exec(kStock, {{QStringLiteral("StoreNo"), QStringLiteral("01")},
                             {QStringLiteral("GoodsNo"), goods},
                             {QStringLiteral("Quantity"), QVariant::fromValue(qty)}});
        }
        t.commit();
    }
    state.SetItemsProcessed(state.iterations());
}

// The same statements prepared once on a plain QSqlQuery each: the best Qt SQL can do.
void bare(benchmark::State &state, Engine engine)
{
    Fixture f(engine);
    // Uses the fixture's own connection, and each statement is prepared once outside the timed
    // loop.
    QSqlDatabase qdb = f.db->qt();
    const bool sqlite = engine == Engine::Sqlite;
    QSqlQuery header(qdb), line(qdb), stock(qdb), tx(qdb);
    header.prepare(kHeader);
    line.prepare(kLine);
    stock.prepare(kStock);
    // Amounts go as the engines take them exactly: doubles for SQLite, text for PostgreSQL.
    const QVariant qty = sqlite ? QVariant(2.5) : QVariant(QStringLiteral("2.5"));
    const QVariant price = sqlite ? QVariant(12.34) : QVariant(QStringLiteral("12.34"));
    const QVariant amount = sqlite ? QVariant(30.85) : QVariant(QStringLiteral("30.85"));
    const QVariant total = sqlite ? QVariant(154.25) : QVariant(QStringLiteral("154.25"));
    for (auto _ : state) {
        const QString no = QStringLiteral("D%1").arg(++f.next, 8, 10, QLatin1Char('0'));
        // In SQLite, BEGIN IMMEDIATE takes the write lock at the start of the transaction;
        // PostgreSQL uses a plain BEGIN.
        tx.exec(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        header.bindValue(QStringLiteral(":OrderNo"), no);
        // The date is bound as text here, where ours passes a QDateTime.
        header.bindValue(QStringLiteral(":OrderDate"), QStringLiteral("2024-05-15 09:00:00"));
        header.bindValue(QStringLiteral(":ClientNo"), QStringLiteral("C1"));
        header.bindValue(QStringLiteral(":Amount"), total);
        if (!header.exec())
            state.SkipWithError("header insert failed");
        for (int i = 1; i <= 5; ++i) {
            const QString goods = QStringLiteral("G%1").arg(i);
            line.bindValue(QStringLiteral(":OrderNo"), no);
            line.bindValue(QStringLiteral(":SerialNo"), i);
            line.bindValue(QStringLiteral(":GoodsNo"), goods);
            line.bindValue(QStringLiteral(":Quantity"), qty);
            line.bindValue(QStringLiteral(":Price"), price);
            line.bindValue(QStringLiteral(":Amount"), amount);
            line.exec();
            stock.bindValue(QStringLiteral(":StoreNo"), QStringLiteral("01"));
            stock.bindValue(QStringLiteral(":GoodsNo"), goods);
            stock.bindValue(QStringLiteral(":Quantity"), qty);
            stock.exec();
        }
        tx.exec(QStringLiteral("COMMIT"));
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// Each engine is measured bare and then through Database, in microseconds per document.
BENCHMARK_CAPTURE(bare, Sqlite, Engine::Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ours, Sqlite, Engine::Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bare, Postgres, Engine::Postgres)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ours, Postgres, Engine::Postgres)->Unit(benchmark::kMicrosecond);
