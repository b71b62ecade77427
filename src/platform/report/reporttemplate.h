#pragma once

#include "report/reporterror.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMarginsF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

namespace report {

// Bands in the order a page shows them; a template keeps its bands in this order.
enum class BandKind {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    MasterData,
    DetailData,
    GroupFooter,
    ReportSummary,
    PageFooter,
};

QString bandKindKey(BandKind kind);      // "masterData": the name in the file
QString bandKindCaption(BandKind kind);  // "主数据": the name the designer shows
std::optional<BandKind> bandKindFromKey(const QString &key);
inline bool isDataBand(BandKind k) { return k == BandKind::MasterData || k == BandKind::DetailData; }

enum class ItemKind { Text, Line, Rect, Picture, Barcode };
QString itemKindKey(ItemKind kind);
QString itemKindCaption(ItemKind kind);

enum class BarcodeType { Code128, Ean13, QrCode, Code39 };
QString barcodeTypeKey(BarcodeType type);
QString barcodeTypeCaption(BarcodeType type);
std::optional<BarcodeType> barcodeTypeFromKey(const QString &key);

// Sides of a text frame, combined as flags.
enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct TextFont
{
    QString family; // empty: the report's default
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const TextFont &) const = default;
};

// An object on a band. Geometry is in millimetres from the band's top-left corner.
struct Item
{
    ItemKind kind = ItemKind::Text;
    QString name;
    QRectF rect;

    // Text and barcode: literal text with [expressions], e.g. "单号：[OrderNo]".
    QString text;
    TextFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    int frame = 0;           // FrameSide flags
    double lineWidth = 0.2;  // mm: frame, line and rectangle pen
    bool wordWrap = false;
    bool canGrow = false;    // the band grows to show all of the text
    QString format;          // display format of each expression: "#,##0.00", "yyyy-MM-dd"
    QColor color = Qt::black;
    QColor fill;             // invalid: transparent

    QByteArray image;        // picture: the encoded file (PNG, JPEG)
    bool keepAspect = true;

    BarcodeType barcode = BarcodeType::Code128;
    bool showText = true;    // human-readable line under linear codes

    bool operator==(const Item &) const = default;
};

struct Band
{
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 10; // mm
    QString dataSource;    // data bands: the source the band runs over
    QString condition;     // group header: a new group starts when its value changes
    QString linkField;     // detail band: its rows are those whose linkField ...
    QString masterField;   // ... equals masterField of the current master row
    bool startNewPage = false;
    QList<Item> items;

    bool operator==(const Band &) const = default;
};

// A dictionary entry of the template: literal text, or an expression evaluated
// where the variable is used.
struct Variable
{
    QString name;
    QString value;
    bool isExpression = false;

    bool operator==(const Variable &) const = default;
};

struct PageSetup
{
    QString paper = QStringLiteral("A4"); // A3, A4, A5, B5, Letter or Custom
    QSizeF size{210, 297};                // mm, portrait
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};    // mm

    QSizeF pageSize() const { return landscape ? size.transposed() : size; }
    QRectF printableRect() const;
    // Size of a named paper in portrait, or nullopt for unknown names.
    static std::optional<QSizeF> paperSize(const QString &paper);

    bool operator==(const PageSetup &) const = default;
};

// A print template: the document the designer edits and the engine prints.
// Stored as a blob (XTReport.Report) and in .frf files: the line "JYREPORT 1"
// followed by UTF-8 JSON.
struct Template
{
    static constexpr int FormatVersion = 1;

    QString title;
    PageSetup page;
    QList<Variable> variables;
    QList<Band> bands;

    // Throws TemplateFileError for anything that is not a valid template.
    static Template fromBytes(const QByteArray &bytes);
    QByteArray toBytes() const;
    static Template load(const QString &path);
    void save(const QString &path) const; // throws TemplateFileError when it cannot write

    int bandIndex(const QString &name) const;
    const Variable *variable(const QString &name) const; // case-insensitive
    // Index at which a new band of this kind belongs, keeping the page order.
    int insertPosition(BandKind kind) const;
    // A name not yet used by a band or item: prefix + number ("Memo3").
    QString uniqueName(const QString &prefix) const;

    bool operator==(const Template &) const = default;
};

// The file-name rules of template files: the suffix is added only when missing,
// and a template imported from "Plan.FRF" is called "Plan".
QString templateFileName(const QString &path);
QString templateNameOfFile(const QString &path);

// A template file's bytes as they are, once they read as a template: what an
// import stores. Throws TemplateFileError for an unreadable or foreign file.
QByteArray readTemplateFile(const QString &path);
// Writes a stored template to a file as it is. Throws TemplateFileError.
void writeTemplateFile(const QString &path, const QByteArray &bytes);

} // namespace report
