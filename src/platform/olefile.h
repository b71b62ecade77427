#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QIODevice;

// The OLE compound file (version 3, 512-byte sectors) that Excel 97-2003 files
// live in. One stream in the root storage is all the spreadsheet export needs.
namespace olefile {

// Streams below this size would belong in the mini stream, which this writer
// does not build; callers pad them (Excel ignores bytes after the last EOF).
constexpr int MiniStreamCutoff = 4096;

// Writes a compound file holding `data` as the stream `streamName`. Throws
// std::invalid_argument for a stream shorter than MiniStreamCutoff and
// std::runtime_error when the device refuses the bytes.
void write(QIODevice &device, const QString &streamName, const QByteArray &data);

} // namespace olefile
