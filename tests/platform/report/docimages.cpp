// Renders the pictures of docs/reports.md: a page of the delivered purchase
// order and the designer with it loaded.
//   QT_QPA_PLATFORM=offscreen report_docimages docs/images
#include "report/designer.h"
#include "report/render.h"
#include "report/report.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>

#include "fixtures.h"

// The output folder is the first argument or the current directory. The program exits with 1 when
// either picture fails to save.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QByteArray blob = reporttest::deliveredTemplate(QStringLiteral("采购订单"));

    report::Report r;
    r.loadFromBytes(blob);
    r.setDataSource(QStringLiteral("Main"), reporttest::orderHeader());
    r.setDataSource(QStringLiteral("Detail"), reporttest::orderLines());
    r.setVariable(QStringLiteral("操作员"), QStringLiteral("张三"));
    // A fixed print time keeps the rendered page the same from run to run.
    r.setPrintTime(QDateTime(QDate(2024, 5, 15), QTime(10, 1, 2)));
    if (!report::renderPage(r.prepare(), 0, 110).save(folder + QStringLiteral("/report-page.png")))
        return 1;

    report::Designer d;
    d.setTemplate(report::Template::fromBytes(blob));
    d.setDataSources({{QStringLiteral("Main"), reporttest::orderHeader()}, {QStringLiteral("Detail"), reporttest::orderLines()}});
    d.resize(1500, 900);
    d.show();
    // Selects every item named AmountInWords in turn, so the last match is the one left selected
    // in the picture.
    for (int b = 0; b < d.templ().bands.size(); ++b)
        for (int i = 0; i < d.templ().bands[b].items.size(); ++i)
            if (d.templ().bands[b].items[i].name == u"AmountInWords")
                d.select(b, i);
    // Lets the shown designer lay itself out and paint before grab captures it.
    QApplication::processEvents();
    return d.grab().save(folder + QStringLiteral("/report-designer.png")) ? 0 : 1;
}
