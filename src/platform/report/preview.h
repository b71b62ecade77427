#pragma once

#include "report/preparedreport.h"

#include <QtWidgets/QDialog>

#include <memory>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;

namespace report {

class Output;

// The preview window: zoom, page through, print, export to PDF.
class PreviewWindow : public QDialog
{
    Q_OBJECT

public:
    explicit PreviewWindow(PreparedReport report, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    const PreparedReport &preparedReport() const { return m_report; }
    int currentPage() const; // 1-based
    void setCurrentPage(int page);
    double zoom() const;
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void fitPage();
    // Asks for the printer, then prints every page.
    void printWithDialog();
    // Asks for a file name (".pdf" added when missing) and writes it; false when
    // cancelled or failed (the failure is shown).
    bool exportPdf();

private:
    void updatePageLabel();

    PreparedReport m_report;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_view = nullptr;
    QLabel *m_pageLabel = nullptr;
};

// Shows the preview window modally, or prints at once on the system printer.
Output *defaultOutput();

} // namespace report
