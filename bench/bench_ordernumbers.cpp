// Document numbers: 1,000 numbers, each taken in a save transaction of its
// own, drawn by one connection alone and by two connections at once. The two
// must never share a number; the ratio is the price of contention.

#include "accountdb/schema.h"
#include "app/ordernumbers.h"
#include "support/dbtest.h"

#include <QtCore/QSet>

#include <benchmark/benchmark.h>

#include <thread>

namespace {

constexpr int Numbers = 1000;
const NumberingRules Rules{1, 6, QStringLiteral("1111")};

struct Fixture
{
    explicit Fixture(Engine e) : scratch(e, &schema::accountSchema())
    {
        scratch.connect()->exec(QStringLiteral("INSERT INTO JBBill (BillName, PreNo, OrderNo) VALUES ('JHOrder', 'CG', 0)"));
    }
    testsupport::ScratchDatabase scratch;
};

QStringList draw(Database &db, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i) {
        withRetry(db, [&] {
            Transaction t(db);
            const QString no = GetOrderNo(db, Rules, QStringLiteral("JHOrder"), 1);
            t.commit();
            out << no;
        });
    }
    return out;
}

void numbers(benchmark::State &state, Engine engine, int connections)
{
    Fixture f(engine);
    for (auto _ : state) {
        std::vector<QStringList> drawn(static_cast<size_t>(connections));
        std::vector<std::thread> threads;
        // A connection belongs to the thread that opens it.
        for (int i = 0; i < connections; ++i)
            threads.emplace_back([&, i] { drawn[size_t(i)] = draw(*f.scratch.connect(), Numbers / connections); });
        for (std::thread &t : threads)
            t.join();
        QSet<QString> all;
        for (const QStringList &list : drawn)
            for (const QString &no : list)
                all.insert(no);
        if (all.size() != Numbers)
            state.SkipWithError("two connections drew the same number");
    }
    state.SetItemsProcessed(state.iterations() * Numbers);
}

} // namespace

BENCHMARK_CAPTURE(numbers, Sqlite_one, Engine::Sqlite, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(numbers, Sqlite_two, Engine::Sqlite, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(numbers, Postgres_one, Engine::Postgres, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(numbers, Postgres_two, Engine::Postgres, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
