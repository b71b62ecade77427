/*
 * Checks where a report goes when it is printed or previewed, and the preview window's paging,
 * zoom and PDF export. While a RecordingOutput exists, the output() sink points at it. It collects
 * previewed and printed reports, so a test can check which path print took without a device.
 * ScriptedFiles and ScriptedMessages take the place of the file dialog and the message box.
 * Answers queued with files.answer are used in order, and messages.lastText exposes the last
 * message shown.
 */
#include "report/preview.h"
#include "report/report.h"

#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "support/printers.h"
#include "support/scripted.h"

using namespace report;

namespace {

// Builds the delivered purchase-order template with a set title, both fixture sources and an
// operator name. The page text should then contain 打印：张三, and the window title should be the set
// title rather than the template's own.
Report purchaseOrder()
{
    Report r;
    r.loadFromBytes(reporttest::deliveredTemplate(QStringLiteral("采购订单")));
    r.setTitle(QStringLiteral("进货订单"));
    r.setDataSource(QStringLiteral("Main"), reporttest::orderHeader());
    r.setDataSource(QStringLiteral("Detail"), reporttest::orderLines());
    r.setVariable(QStringLiteral("操作员"), QStringLiteral("张三"));
    return r;
}

TEST(Output, PrintPrivewChoosesPreviewOrPrinter)
{
    reporttest::RecordingOutput out;
    const Report r = purchaseOrder();

    // true sends the report to preview, false sends it to the printer. Each call adds exactly one
    // report to its own list and leaves the other list alone.
    r.print(true);
    ASSERT_EQ(out.previewed.size(), 1);
    EXPECT_TRUE(out.printed.isEmpty());
    EXPECT_EQ(out.previewed[0].title, QStringLiteral("进货订单"));
    EXPECT_TRUE(out.previewed[0].pageText(0).contains(QStringLiteral("打印：张三")));

    r.print(false);
    EXPECT_EQ(out.previewed.size(), 1);
    ASSERT_EQ(out.printed.size(), 1);
    EXPECT_EQ(out.printed[0].pageCount(), 1);
}

TEST(Output, DefaultOutputComesBack)
{
    {
        reporttest::RecordingOutput out;
        // The recorder replaces output() while it is in scope. When it is destroyed at the closing
        // brace, the default output is restored.
        EXPECT_EQ(&output(), &out);
    }
    EXPECT_EQ(&output(), defaultOutput());
}

TEST(Output, PreviewWindowPagesZoomsAndExports)
{
    testsupport::ScriptedFiles files;
    testsupport::ScriptedMessages messages;
    auto lines = std::make_shared<TableSource>(reporttest::orderLines()->fieldNames());
    // 120 detail lines spread over more than two pages. The last line's code is G119, which the
    // PDF text check looks for.
    for (int i = 0; i < 120; ++i)
        lines->addRow({qint64(i + 1), QStringLiteral("G%1").arg(i), QStringLiteral("螺栓"), QString(), QStringLiteral("个"),
                       reporttest::dec("1"), reporttest::dec("2"), reporttest::dec("2.00")});
    Report r = purchaseOrder();
    r.setDataSource(QStringLiteral("Detail"), lines);

    PreviewWindow window(r.prepare());
    const int pages = window.preparedReport().pageCount();
    ASSERT_GT(pages, 2);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("进货订单"));
    // Asking for a page past the end stops at the last page, which equals pageCount. Pages are
    // therefore counted from 1 here.
    window.setCurrentPage(pages + 5);
    EXPECT_EQ(window.currentPage(), pages);
    window.setCurrentPage(2);
    EXPECT_EQ(window.currentPage(), 2);
    const double before = window.zoom();
    window.zoomIn();
    EXPECT_GT(window.zoom(), before);

    // The name is taken as typed and gets ".pdf" only when it lacks one.
    QTemporaryDir dir;
    files.answer(dir.filePath(QStringLiteral("订单")));
    ASSERT_TRUE(window.exportPdf());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("订单.pdf"))));
    files.answer(dir.filePath(QStringLiteral("b.PDF")));
    ASSERT_TRUE(window.exportPdf());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("b.PDF"))));
    EXPECT_EQ(files.requests().first().filter, QStringLiteral("PDF文件(*.pdf)|*.pdf"));
    EXPECT_TRUE(reporttest::pdfText(dir.filePath(QStringLiteral("b.PDF"))).contains(QStringLiteral("G119")));

    // No answer is queued, so the dialog counts as cancelled and the export returns false without
    // writing.
    EXPECT_FALSE(window.exportPdf()); // cancelled
    // A folder that does not exist makes the write fail. The export returns false and shows a
    // message starting with 无法写入文件.
    files.answer(dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
    EXPECT_FALSE(window.exportPdf());
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("无法写入文件")));
}

} // namespace
