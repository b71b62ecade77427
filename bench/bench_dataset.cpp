// The client-side data set against the bare Qt calls it stands on, on 100,000
// rows of 20 columns (integers, decimals, texts, dates), on both engines:
//   Open    reading the whole SELECT into a data set, against a QSqlQuery
//           loop that reads every value of the same SELECT (ratio); the same
//           rows through SqlCursor alone (the database layer's share); the
//           first open of the process; the heap the loaded set holds per record;
//   Sort    a client-side Sort on two keys, against std::sort of the first
//           key's texts alone;
//   Filter  a client-side Filter, against the same condition written in C++.
// PostgreSQL runs when JY_TEST_PGHOST names the test cluster.

#include "platform/dataset.h"

#include "support/dbtest.h"

#include <QtCore/QCoreApplication>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace {

constexpr int Rows = 100000;
const char *const Select = "SELECT * FROM B ORDER BY ID";

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

struct Source
{
    std::unique_ptr<testsupport::ScratchDatabase> scratch;
    std::unique_ptr<Database> db;
};

std::map<Engine, Source> &sources()
{
    static std::map<Engine, Source> s;
    return s;
}

std::unique_ptr<DataSet> &loadedSet()
{
    static std::unique_ptr<DataSet> ds;
    return ds;
}

// The rows are made once per run and dropped while the application still exists.
void releaseSources()
{
    loadedSet().reset();
    sources().clear();
    testsupport::releaseAll();
}

void fill(Database &db)
{
    db.exec(QStringLiteral(
        "CREATE TABLE B (ID INTEGER PRIMARY KEY, I1 INTEGER, I2 INTEGER, I3 INTEGER, I4 INTEGER, "
        "D1 NUMERIC(18,4), D2 NUMERIC(18,4), D3 NUMERIC(18,4), D4 NUMERIC(18,4), D5 NUMERIC(18,4), "
        "T1 VARCHAR(40), T2 VARCHAR(40), T3 VARCHAR(40), T4 VARCHAR(40), T5 VARCHAR(40), T6 VARCHAR(40), "
        "T7 VARCHAR(40), Day1 DATE, Day2 DATE, Stamp TIMESTAMP)"));
    constexpr int Columns = 20;
    constexpr int Batch = 100;
    QStringList tuples;
    for (int r = 0; r < Batch; ++r) {
        QStringList names;
        for (int c = 0; c < Columns; ++c)
            names << QStringLiteral(":p%1_%2").arg(r).arg(c);
        tuples << u'(' + names.join(u',') + u')';
    }
    const QString insert = QStringLiteral("INSERT INTO B VALUES ") + tuples.join(u',');
    const QDate day(2024, 1, 1);
    Transaction t(db);
    for (int first = 1; first <= Rows; first += Batch) {
        Params params;
        for (int r = 0; r < Batch; ++r) {
            const int i = first + r;
            const QVariant values[Columns] = {
                i,
                i % 1000,
                (i * 7919) % 100000,
                i % 7,
                (i * 31) % 365,
                QVariant::fromValue(Decimal::fromMantissa((i % 10000) * 125, 4)),
                QVariant::fromValue(Decimal::fromMantissa(qint64(i) * 15000, 4)),
                QVariant::fromValue(Decimal::fromMantissa((i % 997) * 10000 + 2500, 4)),
                QVariant::fromValue(Decimal(-(i % 50))),
                QVariant::fromValue(Decimal::fromMantissa(qint64(i) * 10000 / 3, 4)),
                QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')),
                QStringLiteral("%1name%2").arg(QChar(u'a' + (i * 7) % 26)).arg(i % 100),
                QStringLiteral("Code%1").arg((i * 7919) % 100000, 5, 10, QLatin1Char('0')),
                QStringLiteral("客户%1").arg(i % 500),
                QStringLiteral("O'Neil %1%").arg(i % 13),
                i % 5 == 0 ? QVariant() : QVariant(QStringLiteral("memo %1").arg(i)),
                QStringLiteral("x"),
                day.addDays(i % 366),
                day.addDays(-(i % 730)),
                QDateTime(day.addDays(i % 366), QTime(i % 24, i % 60, i % 60)),
            };
            for (int c = 0; c < Columns; ++c)
                params.append(Param(QStringLiteral("p%1_%2").arg(r).arg(c), values[c]));
        }
        db.exec(insert, params);
    }
    t.commit();
}

// The connection holding the rows, or null when the engine is not available.
Database *source(Engine engine, benchmark::State &state)
{
    auto &s = sources()[engine];
    if (!s.db) {
        if (engine == Engine::Postgres && qEnvironmentVariableIsEmpty("JY_TEST_PGHOST")) {
            state.SkipWithError("JY_TEST_PGHOST is not set");
            return nullptr;
        }
        static const bool cleanup = (qAddPostRoutine(releaseSources), true);
        Q_UNUSED(cleanup);
        s.scratch = std::make_unique<testsupport::ScratchDatabase>(engine);
        s.db = s.scratch->connect();
        fill(*s.db);
    }
    return s.db.get();
}

// What the data set must be compared with: every value of every row read.
void bareLoop(Database &db)
{
    QSqlQuery q(db.qt());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.exec(QString::fromLatin1(Select));
    const int n = q.record().count();
    QVariant v;
    while (q.next())
        for (int i = 0; i < n; ++i) {
            v = q.value(i);
            benchmark::DoNotOptimize(v);
        }
}

// The database layer's share: the same rows through SqlCursor, values normalised, nothing kept.
void cursorLoop(Database &db)
{
    SqlCursor c = db.query(QString::fromLatin1(Select));
    bool more = c.next();
    const int n = c.columnCount();
    QVariant v;
    while (more) {
        for (int i = 0; i < n; ++i) {
            v = c.value(i);
            benchmark::DoNotOptimize(v);
        }
        more = c.next();
    }
}

void BM_Open(benchmark::State &state)
{
    const Engine engine = Engine(state.range(0));
    Database *db = source(engine, state);
    if (!db)
        return;
    bareLoop(*db); // warm the caches for all three
    // The first open of the process also grows the heap; later ones reuse it,
    // as a program that has opened windows before does.
    static std::map<Engine, double> firstOpen;
    if (!firstOpen.count(engine)) {
        const auto t0 = Clock::now();
        DataSet ds;
        ds.open(*db, QString::fromLatin1(Select));
        firstOpen[engine] = seconds(t0, Clock::now());
    }
    double baseline = 0, cursor = 0, open = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bareLoop(*db);
        const auto t1 = Clock::now();
        cursorLoop(*db);
        const auto t2 = Clock::now();
        const size_t before = heapInUse();
        DataSet ds;
        ds.open(*db, QString::fromLatin1(Select));
        const auto t3 = Clock::now();
        bytes = heapInUse() - before;
        baseline += seconds(t0, t1);
        cursor += seconds(t1, t2);
        open += seconds(t2, t3);
        state.SetIterationTime(seconds(t2, t3));
        if (ds.recordCount() != Rows)
            state.SkipWithError("wrong row count");
    }
    const double n = double(state.iterations());
    state.counters["query_ms"] = baseline / n * 1000;
    state.counters["cursor_ms"] = cursor / n * 1000;
    state.counters["open_ms"] = open / n * 1000;
    state.counters["first_open_ms"] = firstOpen[engine] * 1000;
    state.counters["ratio"] = open / baseline;
    state.counters["bytes_per_record"] = double(bytes) / Rows;
    state.SetLabel(engineName(engine).toStdString());
}

DataSet &loaded(benchmark::State &state)
{
    auto &ds = loadedSet();
    if (!ds) {
        ds = std::make_unique<DataSet>();
        if (Database *db = source(Engine::Sqlite, state))
            ds->open(*db, QString::fromLatin1(Select));
    }
    return *ds;
}

void BM_Sort(benchmark::State &state)
{
    DataSet &ds = loaded(state);
    const QString sorts[] = {QStringLiteral("T3 ASC,D2 DESC"), QStringLiteral("D1 DESC,I2")};
    const int t3 = ds.fieldIndex(QStringLiteral("T3"));
    double baseline = 0, sort = 0;
    int i = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ds.setSort(sorts[i++ % 2]);
        const auto t1 = Clock::now();
        std::vector<QString> texts;
        texts.reserve(Rows);
        for (int r = 0; r < ds.recordCount(); ++r)
            texts.push_back(ds.value(r, t3).toString());
        const auto t2 = Clock::now();
        std::sort(texts.begin(), texts.end());
        const auto t3end = Clock::now();
        sort += seconds(t0, t1);
        baseline += seconds(t2, t3end);
        state.SetIterationTime(seconds(t0, t1));
    }
    ds.setSort(QString());
    const double n = double(state.iterations());
    state.counters["sort_ms"] = sort / n * 1000;
    state.counters["std_sort_ms"] = baseline / n * 1000;
    state.counters["ratio"] = sort / baseline;
}

void BM_Filter(benchmark::State &state)
{
    DataSet &ds = loaded(state);
    const QString filter = QStringLiteral("I1 > 500 And T2 Like 'b%' Or D3 >= 900 And Day1 < '2024-03-01'");
    const int i1 = ds.fieldIndex(QStringLiteral("I1")), t2 = ds.fieldIndex(QStringLiteral("T2")),
              d3 = ds.fieldIndex(QStringLiteral("D3")), day1 = ds.fieldIndex(QStringLiteral("Day1"));
    const Decimal limit(900);
    double baseline = 0, filtering = 0;
    int shown = 0;
    for (auto _ : state) {
        ds.setFiltered(false);
        const auto t0 = Clock::now();
        int matched = 0;
        for (int r = 0; r < ds.recordCount(); ++r) {
            const QVariant a = ds.value(r, i1), b = ds.value(r, t2), c = ds.value(r, d3), d = ds.value(r, day1);
            if ((a.toLongLong() > 500 && b.toString().startsWith(u'b', Qt::CaseInsensitive))
                || (c.value<Decimal>() >= limit && d.toString() < QLatin1String("2024-03-01")))
                ++matched;
        }
        benchmark::DoNotOptimize(matched);
        const auto t1 = Clock::now();
        ds.setFilter(filter);
        ds.setFiltered(true);
        const auto t2end = Clock::now();
        shown = ds.recordCount();
        if (shown != matched)
            state.SkipWithError("filter and baseline disagree");
        baseline += seconds(t0, t1);
        filtering += seconds(t1, t2end);
        state.SetIterationTime(seconds(t1, t2end));
    }
    ds.setFiltered(false);
    const double n = double(state.iterations());
    state.counters["filter_ms"] = filtering / n * 1000;
    state.counters["cpp_ms"] = baseline / n * 1000;
    state.counters["ratio"] = filtering / baseline;
    state.counters["shown"] = shown;
}

// Medians of several repetitions: other work on the machine makes single runs noisy.
BENCHMARK(BM_Open)
    ->Arg(int(Engine::Sqlite))
    ->Arg(int(Engine::Postgres))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Sort)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Filter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
