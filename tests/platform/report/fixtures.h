#pragma once

#include "report/datasource.h"
#include "report/report.h"

#include "support/printing.h"

#include "platform/decimal.h"

#include <QtCore/QBuffer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <memory>

namespace reporttest {

inline QVariant dec(const char *text)
{
    return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(text)));
}

// A purchase order's header row, as the data layer gives it.
inline std::shared_ptr<report::TableSource> orderHeader()
{
    auto t = std::make_shared<report::TableSource>(
        QStringList{"OrderNo", "OrderDate", "DeliveryDate", "SupplierName", "StoreName", "EmployeeName", "Operator",
                    "CheckMan", "Memo", "Amount"});
    t->addRow({QStringLiteral("CG2024001"), QStringLiteral("2024-05-15"), QStringLiteral("2024-05-30"),
               QStringLiteral("华东五金有限公司"), QStringLiteral("原料仓"), QStringLiteral("李明"), QStringLiteral("张三"),
               QStringLiteral("王五"), QVariant(), dec("1234.56")});
    return t;
}

// Its lines: quantities and money as Decimal with the columns' scales.
inline std::shared_ptr<report::TableSource> orderLines()
{
    auto t = std::make_shared<report::TableSource>(
        QStringList{"SerialNo", "GoodsCode", "GoodsName", "Model", "BaseUnit", "Quantity", "Price", "Amount"});
    t->addRow({qint64(1), QStringLiteral("C-02"), QStringLiteral("六角螺栓"), QStringLiteral("M8"), QStringLiteral("个"),
               dec("100.0000"), dec("0.5000"), dec("50.00")});
    t->addRow({qint64(2), QStringLiteral("A-01"), QStringLiteral("不锈钢板"), QStringLiteral("2mm"), QStringLiteral("张"),
               dec("3.0000"), dec("328.1200"), dec("984.36")});
    t->addRow({qint64(3), QStringLiteral("B-07"), QStringLiteral("焊丝"), QStringLiteral("1.2"), QStringLiteral("卷"),
               dec("2.0000"), dec("100.1000"), dec("200.20")});
    return t;
}

// A small red JPEG, as a picture object holds it.
inline QByteArray redJpeg()
{
    QImage img(16, 8, QImage::Format_RGB32);
    img.fill(QColor(220, 20, 20));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG");
    return bytes;
}

// Text of a PDF through pdftotext. Qt's PDF writer maps a glyph that an
// ideograph shares with a radical to the radical (角 comes back as ⻆), so the
// radicals are read back as the ideographs they stand for.
inline QString pdfText(const QString &path, bool layout = false)
{
    QProcess p;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    args << path << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished(30000);
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (QChar &c : text)
        if (c.unicode() >= 0x2F00 && c.unicode() <= 0x2FDF) // Kangxi radicals
            c = QString(c).normalized(QString::NormalizationForm_KC).at(0);
    const std::pair<char16_t, char16_t> radicals[] = {{u'\u2EC6', u'角'}, {u'\u2EDA', u'页'}, {u'\u2ED3', u'长'},
                                                      {u'\u2ED4', u'门'}, {u'\u2EC5', u'见'}, {u'\u2EC9', u'贝'},
                                                      {u'\u2ECB', u'车'}, {u'\u2EE2', u'马'}};
    for (const auto &[from, to] : radicals)
        text.replace(QChar(from), QChar(to));
    return text;
}

using testsupport::RecordingOutput;
using testsupport::deliveredTemplate;

} // namespace reporttest
