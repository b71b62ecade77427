#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringEncoder>
#include <QtCore/QStringList>

#include <vector>

class QIODevice;

// The system's own minimal spreadsheet stream: BIFF records straight into a
// device, one worksheet, no fonts or formats, texts in GBK. Cells advance left
// to right; after the last column the next row begins.
class XlsStreamWriter
{
public:
    XlsStreamWriter(QIODevice &device, int columnCount);

    void writeBof();
    void writeEof();
    void XlsWriteLabel(const QString &text);
    // RK cell; a value beyond the 30 bits of an RK integer becomes a NUMBER cell.
    void XlsWriteInteger(qint64 value);
    void XlsWriteNumber(double value);

    int row() const { return m_row; }
    int column() const { return m_col; }

private:
    void XlsNextCell();
    void record(quint16 type, const QByteArray &body);
    QByteArray cellHeader() const;

    QIODevice &m_device;
    int m_columns;
    int m_row = 0;
    int m_col = 0;
    QStringEncoder m_gbk;
};

// An Excel 97-2003 workbook: BIFF8 records in the "Workbook" stream of an OLE
// compound file, as Excel, LibreOffice and freexl read it. Texts go through
// the shared-string table; cells are given row by row.
class XlsWorkbook
{
public:
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;

    // Starts a sheet; later cells belong to it. Widths are in screen pixels.
    void addSheet(const QString &name, const QList<int> &columnWidths = {});
    void setText(int row, int column, const QString &text);
    void setNumber(int row, int column, double value);

    int sheetCount() const { return int(m_sheets.size()); }
    // The BIFF8 workbook stream (globals, then each sheet).
    QByteArray workbookStream() const;
    // Writes the compound file; throws std::runtime_error on a write failure.
    void save(QIODevice &device) const;

private:
    struct Sheet
    {
        QString name;
        QList<int> widths;
        QByteArray cells;
        int rows = 0; // last row + 1
        int columns = 0;
    };
    Sheet &current();
    void cellHeader(Sheet &s, quint16 type, int bodySize, int row, int column);
    void writeSst(QByteArray &out) const;

    std::vector<Sheet> m_sheets;
    QHash<QString, int> m_sstIndex;
    QStringList m_sst;
    quint32 m_sstTotal = 0;
};
