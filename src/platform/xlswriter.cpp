/*
 * Writes spreadsheets in two ways. XlsStreamWriter sends each BIFF record to a device as soon as a
 * cell is given, and a column counter moves the position along. XlsWorkbook instead collects the
 * cell records of each sheet in memory, with all texts deduplicated into one shared-string table.
 * workbookStream then lays out the global records, the string table, one bound-sheet entry per
 * sheet and the sheet data. The sheet offsets in those entries are patched once each sheet's
 * position is known. save wraps the resulting stream in an OLE compound file.
 */
#include "platform/xlswriter.h"

#include "platform/olefile.h"

#include <QtCore/QIODevice>
#include <QtCore/QtEndian>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// All multi-byte fields are little-endian regardless of host byte order.
void add16(QByteArray &b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

void add32(QByteArray &b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

void addDouble(QByteArray &b, double v)
{
    quint64 bits;
    // Copies the raw IEEE bit pattern; the value is not converted.
    std::memcpy(&bits, &v, 8);
    char c[8];
    qToLittleEndian(bits, c);
    b.append(c, 8);
}

void addRecord(QByteArray &out, quint16 type, const QByteArray &body)
{
    add16(out, type);
    // The size field is 16 bits, so each caller keeps the body no larger than 0xFFFF bytes.
    add16(out, quint16(body.size()));
    out += body;
}

bool needsWideChars(const QString &s)
{
    // Any character above 0xFF makes addChars write 16-bit units for the whole string; otherwise
    // it writes one byte per character.
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() > 0xFF; });
}

void addChars(QByteArray &b, QStringView s, bool wide)
{
    for (QChar c : s) {
        if (wide)
            add16(b, c.unicode());
        else
            b.append(char(c.unicode()));
    }
}

// RK integers carry 30 bits.
constexpr qint64 RkMin = -536870912;
constexpr qint64 RkMax = 536870911;

} // namespace

// ---------------------------------------------------------------- minimal stream

XlsStreamWriter::XlsStreamWriter(QIODevice &device, int columnCount)
    : m_device(device), m_columns(columnCount), m_gbk("GBK")
{
}

void XlsStreamWriter::record(quint16 type, const QByteArray &body)
{
    QByteArray r;
    addRecord(r, type, body);
    if (m_device.write(r) != r.size())
        throw std::runtime_error(m_device.errorString().toStdString());
}

QByteArray XlsStreamWriter::cellHeader() const
{
    QByteArray b;
    add16(b, quint16(m_row));
    add16(b, quint16(m_col));
    add16(b, 0);
    return b;
}

void XlsStreamWriter::writeBof()
{
    QByteArray b;
    add16(b, 0);
    add16(b, 0x0010);
    add16(b, 0);
    add16(b, 0);
    record(0x0809, b);
}

void XlsStreamWriter::writeEof()
{
    record(0x000A, {});
}

void XlsStreamWriter::XlsNextCell()
{
    // With columnCount 3, the cell after (row 0, column 2) is (row 1, column 0).
    if (++m_col >= m_columns) {
        m_col = 0;
        ++m_row;
    }
}

void XlsStreamWriter::XlsWriteLabel(const QString &text)
{
    QByteArray bytes = m_gbk.encode(text);
    // The record body is 6 header bytes, a 2-byte length and the text, so capping the GBK bytes at
    // 0xFFFF − 8 keeps the body within the 16-bit size field.
    if (bytes.size() > 0xFFFF - 8)
        bytes.truncate(0xFFFF - 8);
    QByteArray b = cellHeader();
    add16(b, quint16(bytes.size()));
    b += bytes;
    record(0x0204, b);
    XlsNextCell();
}

void XlsStreamWriter::XlsWriteInteger(qint64 value)
{
    // Values that do not fit the signed 30-bit range go out as a double NUMBER cell instead.
    if (value < RkMin || value > RkMax) {
        XlsWriteNumber(double(value));
        return;
    }
    QByteArray b = cellHeader();
    // The integer is shifted left two bits with the low flag bits set to 2. For example, 5 is
    // stored as 22.
    add32(b, quint32(qint32(value) * 4 + 2));
    record(0x027E, b);
    XlsNextCell();
}

void XlsStreamWriter::XlsWriteNumber(double value)
{
    QByteArray b = cellHeader();
    addDouble(b, value);
    record(0x0203, b);
    XlsNextCell();
}

// ---------------------------------------------------------------- BIFF8 workbook

namespace {

constexpr quint16 CellXf = 15; // XFs 0-14 are styles, 15 the default cell format
constexpr int MaxRecordData = 8224;

QByteArray bof8(quint16 kind)
{
    QByteArray b;
    add16(b, 0x0600);
    add16(b, kind);
    add16(b, 0x0DBB);
    add16(b, 0x07CC);
    add32(b, 0);
    add32(b, 0x00000006);
    return b;
}

QString sheetName(const QString &name, int index)
{
    QString n = name;
    for (QChar &c : n)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = u'_';
    // For example "a/b" becomes "a_b". A name that is empty (or empty after cutting) at index 0
    // becomes "Sheet1".
    n = n.left(31);
    return n.isEmpty() ? QStringLiteral("Sheet%1").arg(index + 1) : n;
}

} // namespace

XlsWorkbook::Sheet &XlsWorkbook::current()
{
    // Cells always go to the sheet added last, so addSheet must come first.
    if (m_sheets.empty())
        throw std::logic_error("a cell before any sheet");
    return m_sheets.back();
}

void XlsWorkbook::addSheet(const QString &name, const QList<int> &columnWidths)
{
    Sheet s;
    s.name = sheetName(name, int(m_sheets.size()));
    // Widths beyond MaxColumns are dropped.
    s.widths = columnWidths.mid(0, MaxColumns);
    m_sheets.push_back(std::move(s));
}

void XlsWorkbook::cellHeader(Sheet &s, quint16 type, int bodySize, int row, int column)
{
    // Out-of-range cells throw before any byte is written, so the sheet's data stays whole.
    if (row < 0 || row >= MaxRows || column < 0 || column >= MaxColumns)
        throw std::out_of_range("cell outside an Excel 97-2003 sheet");
    // bodySize counts the 6 bytes of row, column and format written here: 6 + 4 for a string
    // index, and 6 + 8 for a double.
    add16(s.cells, type);
    add16(s.cells, quint16(bodySize));
    add16(s.cells, quint16(row));
    add16(s.cells, quint16(column));
    add16(s.cells, CellXf);
    // rows and columns hold the highest index + 1; the dimensions record takes them from here.
    s.rows = std::max(s.rows, row + 1);
    s.columns = std::max(s.columns, column + 1);
}

void XlsWorkbook::setText(int row, int column, const QString &text)
{
    Sheet &s = current();
    const QString t = text.left(32767);
    // Equal texts share one entry. For example "A", "B", "A" give indices 0, 1, 0, an m_sst of two
    // strings and an m_sstTotal of 3.
    auto it = m_sstIndex.constFind(t);
    int index;
    if (it == m_sstIndex.constEnd()) {
        index = int(m_sst.size());
        m_sstIndex.insert(t, index);
        m_sst << t;
    } else {
        index = *it;
    }
    ++m_sstTotal;
    cellHeader(s, 0x00FD, 10, row, column);
    add32(s.cells, quint32(index));
}

void XlsWorkbook::setNumber(int row, int column, double value)
{
    Sheet &s = current();
    cellHeader(s, 0x0203, 14, row, column);
    addDouble(s.cells, value);
}

// The shared strings, split over CONTINUE records of at most 8224 bytes; a
// string cut by a record boundary goes on with its own option byte. EXTSST
// indexes every bucket's first string for readers that seek.
void XlsWorkbook::writeSst(QByteArray &out) const
{
    const int n = int(m_sst.size());
    // One bucket per perBucket strings, with at least 8 strings per bucket. For example 1000
    // strings give 8 per bucket, and 2000 give (2000 + 127) / 128 = 16.
    const int perBucket = std::max(8, (n + 127) / 128);
    QList<QPair<quint32, quint16>> buckets;

    quint16 type = 0x00FC;
    QByteArray body;
    add32(body, m_sstTotal);
    add32(body, quint32(n));
    auto flush = [&] {
        addRecord(out, type, body);
        body.clear();
        // Only the first record carries 0x00FC and the two counts; every later part uses 0x003C.
        type = 0x003C;
    };
    for (int i = 0; i < n; ++i) {
        const QString &s = m_sst.at(i);
        const bool wide = needsWideChars(s);
        const int charSize = wide ? 2 : 1;
        // A string's 2-byte length, its option byte and at least one character must fit in the
        // current record; otherwise the record is closed first.
        if (MaxRecordData - body.size() < 3 + charSize)
            flush();
        if (i % perBucket == 0)
            buckets.append({quint32(out.size() + 4 + body.size()), quint16(4 + body.size())});
        add16(body, quint16(s.size()));
        body.append(char(wide ? 1 : 0));
        qsizetype pos = 0;
        while (pos < s.size()) {
            // An empty string skips this loop and leaves only its length and option byte.
            qsizetype room = (MaxRecordData - body.size()) / charSize;
            if (room == 0) {
                flush();
                body.append(char(wide ? 1 : 0));
                // The new record's first byte is the repeated option byte, so one byte less is
                // left for characters.
                room = (MaxRecordData - 1) / charSize;
            }
            const qsizetype take = std::min(room, s.size() - pos);
            addChars(body, QStringView(s).mid(pos, take), wide);
            pos += take;
        }
    }
    flush();

    QByteArray ext;
    add16(ext, quint16(perBucket));
    for (const auto &b : std::as_const(buckets)) {
        add32(ext, b.first);
        add16(ext, b.second);
        add16(ext, 0);
    }
    addRecord(out, 0x00FF, ext);
}

QByteArray XlsWorkbook::workbookStream() const
{
    QByteArray out;
    addRecord(out, 0x0809, bof8(0x0005));
    {
        QByteArray cp;
        add16(cp, 1200); // UTF-16
        addRecord(out, 0x0042, cp);
    }
    {
        QByteArray w;
        for (quint16 v : {quint16(0), quint16(0), quint16(0x4000), quint16(0x2000), quint16(0x0038), quint16(0),
                          quint16(0), quint16(1), quint16(0x0258)})
            add16(w, v);
        addRecord(out, 0x003D, w);
    }
    for (int i = 0; i < 4; ++i) {
        QByteArray f;
        add16(f, 200); // 10 points
        add16(f, 0);
        add16(f, 0x7FFF);
        add16(f, 400);
        add16(f, 0);
        f.append(4, '\0');
        f.append(char(5));
        f.append(char(0));
        f.append("Arial");
        addRecord(out, 0x0031, f);
    }
    for (int i = 0; i <= CellXf; ++i) {
        QByteArray x;
        add16(x, 0);
        add16(x, 0);
        // XFs 0 to 14 take the 0xFFF5 value and the last one, CellXf, takes 0x0001.
        add16(x, i < CellXf ? 0xFFF5 : 0x0001);
        x.append(char(0x20));
        x.append(11, '\0');
        add16(x, 0x20C0);
        addRecord(out, 0x00E0, x);
    }
    {
        QByteArray st;
        add16(st, 0x8000);
        st.append(char(0));
        st.append(char(0xFF));
        addRecord(out, 0x0293, st);
    }
    QList<int> offsetAt;
    for (const Sheet &s : m_sheets) {
        QByteArray b;
        add32(b, 0);
        add16(b, 0);
        const bool wide = needsWideChars(s.name);
        // sheetName caps names at 31 characters, so the length fits in this one byte.
        b.append(char(s.name.size()));
        b.append(char(wide ? 1 : 0));
        addChars(b, s.name, wide);
        offsetAt << int(out.size()) + 4;
        addRecord(out, 0x0085, b);
    }
    writeSst(out);
    addRecord(out, 0x000A, {});

    for (size_t i = 0; i < m_sheets.size(); ++i) {
        const Sheet &s = m_sheets[i];
        qToLittleEndian(quint32(out.size()), out.data() + offsetAt.at(int(i)));
        addRecord(out, 0x0809, bof8(0x0010));
        for (int c = 0; c < s.widths.size(); ++c) {
            QByteArray ci;
            add16(ci, quint16(c));
            add16(ci, quint16(c));
            // Pixels times 256/7, kept between 256 and 0xFFFF. For example 70 pixels give 2560,
            // and 1 pixel is raised to 256.
            add16(ci, quint16(std::clamp(s.widths.at(c) * 256 / 7, 256, 0xFFFF)));
            add16(ci, CellXf);
            add16(ci, 0);
            add16(ci, 0);
            addRecord(out, 0x007D, ci);
        }
        QByteArray dim;
        add32(dim, 0);
        add32(dim, quint32(s.rows));
        add16(dim, 0);
        add16(dim, quint16(s.columns));
        add16(dim, 0);
        addRecord(out, 0x0200, dim);
        out += s.cells;
        QByteArray w2;
        // The first sheet's value differs from the others by the 0x0600 bits.
        add16(w2, i == 0 ? 0x06B6 : 0x00B6);
        add16(w2, 0);
        add16(w2, 0);
        add16(w2, 64);
        add16(w2, 0);
        add16(w2, 0);
        add16(w2, 0);
        add32(w2, 0);
        addRecord(out, 0x023E, w2);
        addRecord(out, 0x000A, {});
    }
    return out;
}

void XlsWorkbook::save(QIODevice &device) const
{
    QByteArray stream = workbookStream();
    // Streams shorter than olefile::MiniStreamCutoff are padded with zero bytes up to that size
    // before being stored.
    if (stream.size() < olefile::MiniStreamCutoff)
        stream.append(olefile::MiniStreamCutoff - stream.size(), '\0');
    olefile::write(device, QStringLiteral("Workbook"), stream);
}
