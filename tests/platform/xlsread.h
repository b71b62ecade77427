/*
 * Wraps a freexl handle for the tests: the constructor opens the file and throws if freexl refuses
 * it, the destructor closes it, and the getters forward to freexl. Cells are read from the sheet
 * last chosen with select(), so select must come before cell().
 */
#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <freexl.h>

#include <stdexcept>

// Reads an .xls file back through freexl, the reader the line import uses.
class XlsRead
{
public:
    explicit XlsRead(const QString &path)
    {
        if (freexl_open(path.toLocal8Bit().constData(), &m_handle) != FREEXL_OK)
            throw std::runtime_error("freexl cannot open the file");
    }
    ~XlsRead() { freexl_close(m_handle); }
    // Copying is refused because each copy would close the same handle again in its destructor.
    XlsRead(const XlsRead &) = delete;
    XlsRead &operator=(const XlsRead &) = delete;

    unsigned sheetCount() const
    {
        unsigned n = 0;
        // A failed query leaves n at 0, so a file freexl cannot describe reads as having no
        // sheets.
        freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &n);
        return n;
    }
    unsigned biffVersion() const
    {
        unsigned v = 0;
        freexl_get_info(m_handle, FREEXL_BIFF_VERSION, &v);
        return v;
    }
    QString sheetName(unsigned short index) const
    {
        const char *name = nullptr;
        freexl_get_worksheet_name(m_handle, index, &name);
        return QString::fromUtf8(name);
    }
    // Selects a sheet and returns its rows and columns.
    QPair<unsigned, unsigned short> select(unsigned short index)
    {
        unsigned rows = 0;
        unsigned short columns = 0;
        freexl_select_active_worksheet(m_handle, index);
        freexl_worksheet_dimensions(m_handle, &rows, &columns);
        return {rows, columns};
    }
    // Text as a QString, numbers as double or int, an empty cell as null.
    QVariant cell(unsigned row, unsigned short column) const
    {
        FreeXL_CellValue v;
        if (freexl_get_cell_value(m_handle, row, column, &v) != FREEXL_OK)
            throw std::runtime_error("freexl cannot read the cell");
        // Plain and shared-string text both arrive as UTF-8 and are decoded the same way; any
        // other cell type becomes a null QVariant.
        switch (v.type) {
        case FREEXL_CELL_INT:
            return v.value.int_value;
        case FREEXL_CELL_DOUBLE:
            return v.value.double_value;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            return QString::fromUtf8(v.value.text_value);
        default:
            return {};
        }
    }

private:
    const void *m_handle = nullptr;
};
