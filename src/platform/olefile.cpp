/*
 * Writes a version-3 compound file holding exactly one stream. The sectors follow the header in
 * this order: the stream's data, one directory sector, the FAT and any DIFAT sectors. Sector
 * numbers count from the first sector after the header. The FAT size is found first, because the
 * header must list the positions of the FAT sectors before anything is written.
 */
#include "platform/olefile.h"

#include <QtCore/QIODevice>
#include <QtCore/QtEndian>

#include <stdexcept>

namespace olefile {

namespace {

constexpr int SectorSize = 512;
constexpr int EntriesPerSector = SectorSize / 4;
constexpr int HeaderDifatEntries = 109;
// Sector markers and the no-sibling value, all written little-endian, as the compound file format
// defines them.
constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 DifSect = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;

void put16(QByteArray &b, int at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void put32(QByteArray &b, int at, quint32 v) { qToLittleEndian(v, b.data() + at); }

QByteArray sectorOf(quint32 fill)
{
    QByteArray s(SectorSize, '\0');
    for (int i = 0; i < EntriesPerSector; ++i)
        put32(s, i * 4, fill);
    return s;
}

// Builds one 128-byte directory entry: the name as UTF-16 cut to 31 characters, no siblings, and
// the given child, start sector and size. Type 0 leaves the name length at zero, which makes the
// entry unused.
QByteArray directoryEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e(128, '\0');
    const int chars = int(qMin<qsizetype>(name.size(), 31));
    for (int i = 0; i < chars; ++i)
        put16(e, i * 2, name.at(i).unicode());
    put16(e, 0x40, quint16(type ? (chars + 1) * 2 : 0));
    e[0x42] = char(type);
    e[0x43] = char(type ? 1 : 0); // black
    put32(e, 0x44, NoStream);
    put32(e, 0x48, NoStream);
    put32(e, 0x4C, child);
    put32(e, 0x74, start);
    put32(e, 0x78, size);
    return e;
}

} // namespace

void write(QIODevice &device, const QString &streamName, const QByteArray &data)
{
    // A stream of exactly MiniStreamCutoff bytes is accepted.
    if (data.size() < MiniStreamCutoff)
        throw std::invalid_argument("compound-file stream below the mini-stream cutoff");

    const quint32 dataSectors = quint32((data.size() + SectorSize - 1) / SectorSize);
    const quint32 dirSectors = 1;
    // The FAT describes every sector, its own included; past 109 FAT sectors
    // the header's list overflows into DIFAT sectors, which the FAT covers too.
    quint32 fatSectors = 1;
    quint32 difatSectors = 0;
    // Grows the FAT until its entries cover every sector, its own and the DIFAT's included. For
    // 4096 bytes of data: 8 data sectors + 1 directory + 1 FAT = 10 sectors, which fit within the
    // 128 entries of a single FAT sector.
    for (;;) {
        // Each DIFAT sector lists 127 FAT sectors and keeps its last entry for the next link. 110
        // FAT sectors therefore need one DIFAT sector.
        difatSectors = fatSectors > HeaderDifatEntries
            ? (fatSectors - HeaderDifatEntries + EntriesPerSector - 2) / (EntriesPerSector - 1)
            : 0;
        const quint32 total = dataSectors + dirSectors + fatSectors + difatSectors;
        if (quint64(fatSectors) * EntriesPerSector >= total)
            break;
        ++fatSectors;
    }
    const quint32 dirStart = dataSectors;
    const quint32 fatStart = dirStart + dirSectors;
    const quint32 difatStart = fatStart + fatSectors;

    QByteArray header(SectorSize, '\0');
    static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    memcpy(header.data(), signature, 8);
    put16(header, 0x18, 0x003E);
    put16(header, 0x1A, 0x0003);
    put16(header, 0x1C, 0xFFFE);
    put16(header, 0x1E, 9);
    put16(header, 0x20, 6);
    put32(header, 0x2C, fatSectors);
    put32(header, 0x30, dirStart);
    put32(header, 0x38, MiniStreamCutoff);
    put32(header, 0x3C, EndOfChain);
    // With no DIFAT sectors, the first-DIFAT field holds EndOfChain.
    put32(header, 0x44, difatSectors ? difatStart : EndOfChain);
    put32(header, 0x48, difatSectors);
    for (quint32 i = 0; i < HeaderDifatEntries; ++i)
        put32(header, 0x4C + int(i) * 4, i < fatSectors ? fatStart + i : FreeSect);

    auto out = [&](const QByteArray &bytes) {
        if (device.write(bytes) != bytes.size())
            throw std::runtime_error(device.errorString().toStdString());
    };
    out(header);

    out(data);
    // The data is padded to a whole sector, so the directory starts exactly at sector dirStart.
    if (const int rest = int(data.size() % SectorSize))
        out(QByteArray(SectorSize - rest, '\0'));

    // Four 128-byte entries fill the one directory sector. The root's child 1 is the stream's
    // entry, which starts at sector 0, the first data sector.
    QByteArray dir = directoryEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    dir += directoryEntry(streamName, 2, NoStream, 0, quint32(data.size()));
    dir += directoryEntry({}, 0, NoStream, 0, 0);
    dir += directoryEntry({}, 0, NoStream, 0, 0);
    out(dir);

    QByteArray fat(int(fatSectors) * SectorSize, '\0');
    quint32 entry = 0;
    auto fatEntry = [&](quint32 value) { put32(fat, int(entry++) * 4, value); };
    // FAT entries follow physical sector order: the data sectors chain to one another and end the
    // chain on the last one.
    for (quint32 i = 0; i < dataSectors; ++i)
        fatEntry(i + 1 < dataSectors ? i + 1 : EndOfChain);
    fatEntry(EndOfChain); // directory
    for (quint32 i = 0; i < fatSectors; ++i)
        fatEntry(FatSect);
    for (quint32 i = 0; i < difatSectors; ++i)
        fatEntry(DifSect);
    while (entry < fatSectors * EntriesPerSector)
        fatEntry(FreeSect);
    out(fat);

    // The header already lists the first 109 FAT sectors. The DIFAT sectors continue from there
    // and are chained through their last entry.
    quint32 listed = HeaderDifatEntries;
    for (quint32 d = 0; d < difatSectors; ++d) {
        QByteArray s = sectorOf(FreeSect);
        for (int i = 0; i < EntriesPerSector - 1 && listed < fatSectors; ++i, ++listed)
            put32(s, i * 4, fatStart + listed);
        put32(s, SectorSize - 4, d + 1 < difatSectors ? difatStart + d + 1 : EndOfChain);
        out(s);
    }
}

} // namespace olefile
