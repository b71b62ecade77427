/*
 * Scaffolding for print tests. ModalGuard polls for modal windows of one type and closes and
 * counts each one it finds. lineTemplate serializes a small report template. PrintTest schedules
 * steps to run on modal windows and reads and writes XTReport rows through the shared connection.
 * Each pending step is a timer parented to m_steps; TearDown counts the timers that never fired
 * and fails the test if any are left.
 */
#pragma once

#include "appfixture.h"

#include "support/printing.h"

#include "report/report.h"
#include "report/reporttemplate.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <functional>

namespace apptest {

// Closes every modal window of type T that opens while it lives, and counts
// them: for actions that must not open one.
template<typename T>
class ModalGuard
{
public:
    ModalGuard()
    {
        // An interval of 0 makes this fire on every pass of the event loop, including the nested
        // loop a dialog's exec() runs.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
                ++opened;
                w->close();
            }
        });
        m_timer.start(0);
    }
    int opened = 0;

private:
    QTimer m_timer;
};

// A small document template: the number and the printing operator in the
// title, one line per row of "Detail", and a sort order of its own.
inline QByteArray lineTemplate(const QString &sort = {}, const QString &title = QStringLiteral("测试单"))
{
    using namespace report;
    Template t;
    t.title = title;
    // StortStr carries the sort argument; both variables start with no value.
    t.variables = {{QStringLiteral("操作员"), QString(), false}, {QStringLiteral("StortStr"), sort, false}};
    auto text = [](const QString &name, const QString &body, double y) {
        Item i;
        i.name = name;
        i.text = body;
        // Every item is 120 wide and 6 high at height y, so the 14-high title band holds its two
        // items at 0 and 7.
        i.rect = QRectF(0, y, 120, 6);
        return i;
    };
    Band head;
    head.kind = BandKind::ReportTitle;
    head.name = QStringLiteral("ReportTitle1");
    head.height = 14;
    head.items = {text(QStringLiteral("Memo1"), QStringLiteral("单号：[Main.OrderNo]"), 0),
                  text(QStringLiteral("Memo2"), QStringLiteral("打印：[操作员]"), 7)};
    Band lines;
    lines.kind = BandKind::MasterData;
    lines.name = QStringLiteral("MasterData1");
    lines.height = 6;
    lines.dataSource = QStringLiteral("Detail");
    lines.items = {text(QStringLiteral("Memo3"), QStringLiteral("[GoodsCode] [Amount]"), 0)};
    t.bands = {head, lines};
    return t.toBytes();
}

class PrintTest : public AppTest
{
protected:
    void TearDown() override
    {
        // Steps that already ran have detached themselves, so only timers that never fired are
        // counted here.
        const qsizetype pending = m_steps.children().size();
        qDeleteAll(m_steps.children());
        EXPECT_EQ(pending, 0) << "a modal window the test waited for never opened";
        AppTest::TearDown();
    }

    // Runs `step` on the modal window of type T as soon as it is the active
    // one, from inside its own event loop.
    template<typename T>
    void whenModal(std::function<void(T &)> step)
    {
        auto *timer = new QTimer(&m_steps);
        QObject::connect(timer, &QTimer::timeout, [timer, step] {
            if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
                // Stopped before the step runs, so an event loop the step enters cannot start it a
                // second time.
                timer->stop();
                timer->deleteLater();
                // Detached at once, because deleteLater would leave it among the children until
                // later and TearDown would count it as pending.
                timer->setParent(nullptr);
                step(*w);
            }
        });
        timer->start(1);
    }

    qint64 addReport(const QString &module, const QString &name, const QByteArray &bytes, bool delivered = false)
    {
        // RETURNING gives back the new ReportNo; delivered is stored as IsDefault 1, otherwise 0.
        return shared()
            .scalar(QStringLiteral("INSERT INTO XTReport (ModuleNo, ReportName, Report, IsDefault) "
                                   "VALUES (:m, :n, :r, :d) RETURNING ReportNo"),
                    {{QStringLiteral("m"), module},
                     {QStringLiteral("n"), name},
                     {QStringLiteral("r"), bytes},
                     {QStringLiteral("d"), delivered ? 1 : 0}})
            .toLongLong();
    }
    QStringList reportNames(const QString &module)
    {
        QStringList out;
        // Ordered by ReportNo, so names come back in insertion order.
        SqlCursor c = shared().query(QStringLiteral("SELECT ReportName FROM XTReport WHERE ModuleNo = :m ORDER BY ReportNo"),
                                     {{QStringLiteral("m"), module}});
        while (c.next())
            out << c.value(0).toString();
        return out;
    }
    QByteArray reportBytes(qint64 reportNo)
    {
        return shared().scalar(QStringLiteral("SELECT Report FROM XTReport WHERE ReportNo = :n"), {{QStringLiteral("n"), reportNo}})
            .toByteArray();
    }

    testsupport::ScriptedFiles files;
    testsupport::RecordingOutput output;

private:
    QObject m_steps;
};

} // namespace apptest
