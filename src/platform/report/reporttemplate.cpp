/*
 * Converts print templates between their in-memory structures and the stored form: a header line
 * of magic bytes and a format version, then indented JSON. fromBytes checks the header, parses the
 * JSON and builds the page setup, the variables and the bands, with each band read by bandFromJson
 * and each item by itemFromJson; toBytes and the *ToJson helpers go the other way and round
 * millimetres to hundredths. The field readers return a fallback for a missing key and throw
 * TemplateFileError through damaged() for a value of the wrong type, so one malformed value aborts
 * the whole load. The remaining Template methods search bands and variables case-insensitively and
 * choose insert positions and unused names.
 */
#include "report/reporttemplate.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSaveFile>

#include <cmath>

namespace report {

namespace {

// The trailing space is part of the magic; fromBytes reads the version number between these bytes
// and the first newline, and toBytes writes it in the same place.
const QByteArray kMagic = QByteArrayLiteral("JYREPORT ");

// The names of an enumeration's values: the key in the file and the caption
// the designer shows.
template<typename E>
struct Named
{
    E value;
    const char *key;
    const char *caption;
};

// Each table is searched linearly, so entry order does not matter; a value missing from a table
// gets an empty key and caption, and a band or item saved with an empty key is rejected on load as
// an unknown type.
const Named<BandKind> kBandKinds[] = {
    {BandKind::ReportTitle, "reportTitle", "报表标题"},
    {BandKind::PageHeader, "pageHeader", "页眉"},
    {BandKind::ColumnHeader, "columnHeader", "栏目头"},
    {BandKind::GroupHeader, "groupHeader", "分组头"},
    {BandKind::MasterData, "masterData", "主数据"},
    {BandKind::DetailData, "detailData", "明细数据"},
    {BandKind::GroupFooter, "groupFooter", "分组尾"},
    {BandKind::ReportSummary, "reportSummary", "报表合计"},
    {BandKind::PageFooter, "pageFooter", "页脚"},
};

const Named<ItemKind> kItemKinds[] = {
    {ItemKind::Text, "text", "文本"},
    {ItemKind::Line, "line", "线条"},
    {ItemKind::Rect, "rect", "矩形"},
    {ItemKind::Picture, "picture", "图片"},
    {ItemKind::Barcode, "barcode", "条码"},
};

const Named<BarcodeType> kBarcodeTypes[] = {
    {BarcodeType::Code128, "code128", "Code 128"},
    {BarcodeType::Ean13, "ean13", "EAN-13"},
    {BarcodeType::QrCode, "qr", "QR 码"},
    {BarcodeType::Code39, "code39", "Code 39"},
};

// Returns a pointer into the static table, so it stays valid for the program's life, or nullptr
// when the value has no entry.
template<typename E, size_t N>
const Named<E> *findNamed(const Named<E> (&table)[N], E value)
{
    for (const Named<E> &n : table)
        if (n.value == value)
            return &n;
    return nullptr;
}

// Compares case-sensitively against the file keys: "masterData" matches but "MasterData" gives
// nullopt, which the readers turn into a damaged-file error.
template<typename E, size_t N>
std::optional<E> fromKey(const Named<E> (&table)[N], const QString &key)
{
    for (const Named<E> &n : table)
        if (key == QLatin1String(n.key))
            return n.value;
    return std::nullopt;
}

template<typename E, size_t N>
QString keyOf(const Named<E> (&table)[N], E value)
{
    const Named<E> *n = findNamed(table, value);
    // An unlisted value yields an empty string rather than throwing.
    return n ? QString::fromLatin1(n->key) : QString();
}

template<typename E, size_t N>
QString captionOf(const Named<E> (&table)[N], E value)
{
    const Named<E> *n = findNamed(table, value);
    // Captions are UTF-8 literals, hence fromUtf8, while keys are plain ASCII and use fromLatin1.
    return n ? QString::fromUtf8(n->caption) : QString();
}

// Every content problem goes through here, so each message starts with the same damaged-file
// prefix followed by the detail; [[noreturn]] lets callers continue as if the check passed.
[[noreturn]] void damaged(const QString &detail)
{
    throw TemplateFileError(QStringLiteral("报表文件已损坏：") + detail);
}

// Millimetres are kept to a hundredth, so saved files stay readable and stable.
double mm(double v)
{
    // Example: 12.3456 becomes 1234.56, rounds to 1235 and is written as 12.35.
    return std::round(v * 100.0) / 100.0;
}

// A missing key returns the fallback without checking min; a present key must be a finite JSON
// number not below min. Most callers keep min 0 so negative sizes fail, item x and y pass -1e4 so
// an item may start left of or above its band, and font size and page size pass larger minimums.
double number(const QJsonObject &o, const char *key, double fallback, double min = 0)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() < min)
        damaged(QStringLiteral("%1 的值无效").arg(QLatin1String(key)));
    return v.toDouble();
}

// A present value that is not a string, including JSON null, is damage rather than the fallback.
QString text(const QJsonObject &o, const char *key, const QString &fallback = {})
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    if (!v.isString())
        damaged(QStringLiteral("%1 的值无效").arg(QLatin1String(key)));
    return v.toString();
}

// Numbers such as 0 or 1 are rejected; only JSON true and false are accepted.
bool flag(const QJsonObject &o, const char *key, bool fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    if (!v.isBool())
        damaged(QStringLiteral("%1 的值无效").arg(QLatin1String(key)));
    return v.toBool();
}

// what is only the name used in the error; the same helper checks nested objects and the elements
// of lists.
QJsonObject object(const QJsonValue &v, const char *what)
{
    if (!v.isObject())
        damaged(QStringLiteral("%1 不是对象").arg(QLatin1String(what)));
    return v.toObject();
}

// A missing list reads as empty, so the loops over it run zero times.
QJsonArray array(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return {};
    if (!v.isArray())
        damaged(QStringLiteral("%1 不是列表").arg(QLatin1String(key)));
    return v.toArray();
}

// A missing key or an empty string gives the fallback, so a fill of "" reads as no fill; any other
// text QColor::fromString cannot parse is damage.
QColor color(const QJsonObject &o, const char *key, const QColor &fallback)
{
    const QString name = text(o, key);
    if (name.isEmpty())
        return fallback;
    const QColor c = QColor::fromString(name);
    if (!c.isValid())
        damaged(QStringLiteral("颜色 %1 无效").arg(name));
    return c;
}

QString alignKey(Qt::Alignment a)
{
    // Horizontal centre is tested before right, so a value with both bits saves as center, and one
    // with neither saves as left.
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

QString valignKey(Qt::Alignment a)
{
    // Top is tested before bottom; AlignVCenter or no vertical bit saves as middle.
    if (a & Qt::AlignTop)
        return QStringLiteral("top");
    if (a & Qt::AlignBottom)
        return QStringLiteral("bottom");
    return QStringLiteral("middle");
}

Qt::Alignment alignment(const QJsonObject &o)
{
    // Missing keys default to left and middle, the same as Item's default alignment; the words are
    // compared case-sensitively and any other word is damage.
    const QString h = text(o, "align", QStringLiteral("left"));
    const QString v = text(o, "valign", QStringLiteral("middle"));
    Qt::Alignment a;
    if (h == u"left")
        a |= Qt::AlignLeft;
    else if (h == u"center")
        a |= Qt::AlignHCenter;
    else if (h == u"right")
        a |= Qt::AlignRight;
    else
        damaged(QStringLiteral("对齐方式 %1 无效").arg(h));
    if (v == u"top")
        a |= Qt::AlignTop;
    else if (v == u"middle")
        a |= Qt::AlignVCenter;
    else if (v == u"bottom")
        a |= Qt::AlignBottom;
    else
        damaged(QStringLiteral("对齐方式 %1 无效").arg(v));
    return a;
}

// Index i stands for bit 1 << i, matching FrameLeft 1, FrameTop 2, FrameRight 4 and FrameBottom 8.
const char *const kSides[] = {"left", "top", "right", "bottom"};

QJsonArray frameToJson(int frame)
{
    QJsonArray a;
    // Example: frame 5 (left and right) becomes ["left","right"]; bits above the fourth are not
    // written.
    for (int i = 0; i < 4; ++i)
        if (frame & (1 << i))
            a.append(QLatin1String(kSides[i]));
    return a;
}

int frameFromJson(const QJsonArray &a)
{
    int frame = 0;
    // Example: ["top","bottom"] gives 2 | 8 = 10; a repeated side only sets its bit again, and a
    // non-string element converts to empty text, matches no side and is damage.
    for (const QJsonValue &v : a) {
        int bit = -1;
        for (int i = 0; i < 4; ++i)
            if (v.toString() == QLatin1String(kSides[i]))
                bit = i;
        if (bit < 0)
            damaged(QStringLiteral("边框 %1 无效").arg(v.toString()));
        frame |= 1 << bit;
    }
    return frame;
}

// Writes only the fields the item's kind uses: text for text and barcode items, font, alignment,
// frame, wrapping and format for text, line width for everything but pictures and barcodes, image
// data for pictures and symbology for barcodes. Values equal to itemFromJson's fallbacks, such as
// black, false flags or an empty font family, are left out, so a default item saves with few keys.
QJsonObject itemToJson(const Item &it)
{
    QJsonObject o;
    o[u"type"] = itemKindKey(it.kind);
    o[u"name"] = it.name;
    o[u"x"] = mm(it.rect.x());
    o[u"y"] = mm(it.rect.y());
    o[u"width"] = mm(it.rect.width());
    o[u"height"] = mm(it.rect.height());
    if (it.kind == ItemKind::Text || it.kind == ItemKind::Barcode)
        o[u"text"] = it.text;
    if (it.kind == ItemKind::Text) {
        QJsonObject f;
        if (!it.font.family.isEmpty())
            f[u"family"] = it.font.family;
        f[u"size"] = it.font.size;
        if (it.font.bold)
            f[u"bold"] = true;
        if (it.font.italic)
            f[u"italic"] = true;
        if (it.font.underline)
            f[u"underline"] = true;
        o[u"font"] = f;
        o[u"align"] = alignKey(it.align);
        o[u"valign"] = valignKey(it.align);
        // A frame of 0 is omitted; the reader turns the missing list back into 0.
        if (it.frame)
            o[u"frame"] = frameToJson(it.frame);
        if (it.wordWrap)
            o[u"wordWrap"] = true;
        if (it.canGrow)
            o[u"canGrow"] = true;
        if (!it.format.isEmpty())
            o[u"format"] = it.format;
    }
    if (it.kind != ItemKind::Picture && it.kind != ItemKind::Barcode)
        o[u"lineWidth"] = mm(it.lineWidth);
    // Black is the reader's fallback, so it is left out; any other colour is written as its
    // QColor::name() text.
    if (it.color != QColor(Qt::black))
        o[u"color"] = it.color.name();
    // An invalid fill means transparent and is left out; color() then reads the missing key back
    // as an invalid QColor.
    if (it.fill.isValid())
        o[u"fill"] = it.fill.name();
    if (it.kind == ItemKind::Picture) {
        // The picture's encoded file bytes go into the JSON as base64 text.
        o[u"image"] = QString::fromLatin1(it.image.toBase64());
        o[u"keepAspect"] = it.keepAspect;
    }
    if (it.kind == ItemKind::Barcode) {
        o[u"symbology"] = barcodeTypeKey(it.barcode);
        o[u"showText"] = it.showText;
    }
    return o;
}

Item itemFromJson(const QJsonObject &o)
{
    // Reads and validates every field whatever the kind, so keys written for another kind are
    // still checked and absent ones take the defaults below; only the image is limited to
    // pictures.
    Item it;
    const QString type = text(o, "type");
    const auto kind = fromKey(kItemKinds, type);
    if (!kind)
        damaged(QStringLiteral("未知的对象类型 %1").arg(type));
    it.kind = *kind;
    it.name = text(o, "name");
    it.rect = QRectF(number(o, "x", 0, -1e4), number(o, "y", 0, -1e4), number(o, "width", 0),
                     number(o, "height", 0));
    it.text = text(o, "text");
    // Without a font object the empty object makes every font field take its default, size 10 with
    // a minimum of 1.
    const QJsonObject f = o.contains(u"font") ? object(o.value(u"font"), "font") : QJsonObject();
    it.font.family = text(f, "family");
    it.font.size = number(f, "size", 10, 1);
    it.font.bold = flag(f, "bold", false);
    it.font.italic = flag(f, "italic", false);
    it.font.underline = flag(f, "underline", false);
    it.align = alignment(o);
    it.frame = frameFromJson(array(o, "frame"));
    it.lineWidth = number(o, "lineWidth", 0.2);
    it.wordWrap = flag(o, "wordWrap", false);
    it.canGrow = flag(o, "canGrow", false);
    it.format = text(o, "format");
    it.color = color(o, "color", Qt::black);
    it.fill = color(o, "fill", QColor());
    if (it.kind == ItemKind::Picture) {
        // AbortOnBase64DecodingErrors makes any invalid character fail the decode instead of being
        // skipped, which is then reported with the item's name.
        const auto decoded = QByteArray::fromBase64Encoding(text(o, "image").toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            damaged(QStringLiteral("图片 %1 的数据无效").arg(it.name));
        it.image = decoded.decoded;
    }
    it.keepAspect = flag(o, "keepAspect", true);
    // The symbology is checked for every kind, defaulting to code128, so an unknown symbol name is
    // damage even on a text item.
    const QString sym = text(o, "symbology", QStringLiteral("code128"));
    const auto bt = barcodeTypeFromKey(sym);
    if (!bt)
        damaged(QStringLiteral("未知的条码类型 %1").arg(sym));
    it.barcode = *bt;
    it.showText = flag(o, "showText", true);
    return it;
}

QJsonObject bandToJson(const Band &b)
{
    // Empty strings and a false startNewPage are omitted, but the items list is always written,
    // even when empty.
    QJsonObject o;
    o[u"kind"] = bandKindKey(b.kind);
    o[u"name"] = b.name;
    o[u"height"] = mm(b.height);
    if (!b.dataSource.isEmpty())
        o[u"dataSource"] = b.dataSource;
    if (!b.condition.isEmpty())
        o[u"condition"] = b.condition;
    if (!b.linkField.isEmpty())
        o[u"linkField"] = b.linkField;
    if (!b.masterField.isEmpty())
        o[u"masterField"] = b.masterField;
    if (b.startNewPage)
        o[u"startNewPage"] = true;
    QJsonArray items;
    for (const Item &it : b.items)
        items.append(itemToJson(it));
    o[u"items"] = items;
    return o;
}

Band bandFromJson(const QJsonObject &o)
{
    // Height defaults to 10 mm and must not be negative; items keep their order from the file.
    Band b;
    const QString kind = text(o, "kind");
    const auto k = bandKindFromKey(kind);
    if (!k)
        damaged(QStringLiteral("未知的区域类型 %1").arg(kind));
    b.kind = *k;
    b.name = text(o, "name");
    b.height = number(o, "height", 10);
    b.dataSource = text(o, "dataSource");
    b.condition = text(o, "condition");
    b.linkField = text(o, "linkField");
    b.masterField = text(o, "masterField");
    b.startNewPage = flag(o, "startNewPage", false);
    for (const QJsonValue &v : array(o, "items"))
        b.items.append(itemFromJson(object(v, "items")));
    return b;
}

} // namespace

QString bandKindKey(BandKind kind)
{
    return keyOf(kBandKinds, kind);
}

QString bandKindCaption(BandKind kind)
{
    return captionOf(kBandKinds, kind);
}

// Case-sensitive; nullopt for a key not in the table.
std::optional<BandKind> bandKindFromKey(const QString &key)
{
    return fromKey(kBandKinds, key);
}

QString itemKindKey(ItemKind kind)
{
    return keyOf(kItemKinds, kind);
}

QString itemKindCaption(ItemKind kind)
{
    return captionOf(kItemKinds, kind);
}

QString barcodeTypeKey(BarcodeType type)
{
    return keyOf(kBarcodeTypes, type);
}

QString barcodeTypeCaption(BarcodeType type)
{
    return captionOf(kBarcodeTypes, type);
}

std::optional<BarcodeType> barcodeTypeFromKey(const QString &key)
{
    return fromKey(kBarcodeTypes, key);
}

QRectF PageSetup::printableRect() const
{
    // Uses pageSize(), so margins apply to the oriented page: A4 landscape with 10 mm margins
    // gives a 297 x 210 page and the rectangle (10, 10, 277 x 190).
    return QRectF(QPointF(0, 0), pageSize()).marginsRemoved(margins);
}

std::optional<QSizeF> PageSetup::paperSize(const QString &paper)
{
    // Sizes are portrait millimetres; names match case-insensitively, so "a4" works, while
    // "Custom" and unknown names give nullopt.
    static const std::pair<const char *, QSizeF> sizes[] = {
        {"A3", {297, 420}}, {"A4", {210, 297}}, {"A5", {148, 210}},
        {"B5", {176, 250}}, {"Letter", {215.9, 279.4}},
    };
    for (const auto &[name, size] : sizes)
        if (paper.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return size;
    return std::nullopt;
}

Template Template::fromBytes(const QByteArray &bytes)
{
    // The version sits between the magic and the first newline, so bytes without a newline are
    // rejected as not a template.
    const qsizetype eol = bytes.indexOf('\n');
    if (!bytes.startsWith(kMagic) || eol < 0)
        throw TemplateFileError(QStringLiteral("不是有效的报表文件"));
    bool ok = false;
    // Example: "JYREPORT 1\n{...}" yields "1"; trimmed() also drops a '\r' from a CRLF line end. A
    // missing number, 0 or a negative number means not a template, and a number above
    // FormatVersion gets the too-new message naming it.
    const int version = bytes.mid(kMagic.size(), eol - kMagic.size()).trimmed().toInt(&ok);
    if (!ok || version < 1)
        throw TemplateFileError(QStringLiteral("不是有效的报表文件"));
    if (version > FormatVersion)
        throw TemplateFileError(QStringLiteral("报表文件的版本过新（%1），请升级程序").arg(version));

    QJsonParseError err;
    // Only the bytes after the newline are parsed, so err.offset counts from the start of the
    // JSON, not of the file.
    const QJsonDocument doc = QJsonDocument::fromJson(bytes.mid(eol + 1), &err);
    if (err.error != QJsonParseError::NoError)
        damaged(QStringLiteral("内容不完整或格式错误（第 %1 个字符）").arg(err.offset));
    if (!doc.isObject())
        damaged(QStringLiteral("缺少报表内容"));
    const QJsonObject root = doc.object();

    Template t;
    t.title = text(root, "title");
    // The page object is optional; without it the page is A4, 210 x 297 mm, portrait, with 10 mm
    // margins, and width and height must be at least 10.
    const QJsonObject page = root.contains(u"page") ? object(root.value(u"page"), "page") : QJsonObject();
    t.page.paper = text(page, "paper", QStringLiteral("A4"));
    t.page.size = QSizeF(number(page, "width", 210, 10), number(page, "height", 297, 10));
    // Any orientation other than exactly "landscape" is taken as portrait without an error.
    t.page.landscape = text(page, "orientation", QStringLiteral("portrait")) == u"landscape";
    const QJsonObject m = page.contains(u"margins") ? object(page.value(u"margins"), "margins") : QJsonObject();
    t.page.margins = QMarginsF(number(m, "left", 10), number(m, "top", 10), number(m, "right", 10),
                               number(m, "bottom", 10));
    // QRectF::isEmpty is true when width or height is not positive: left and right margins of 105
    // mm each on a 210 mm page leave width 0 and fail here.
    if (t.page.printableRect().isEmpty())
        damaged(QStringLiteral("页边距大于纸张"));
    for (const QJsonValue &v : array(root, "variables")) {
        const QJsonObject o = object(v, "variables");
        Variable var;
        var.name = text(o, "name");
        if (var.name.isEmpty())
            damaged(QStringLiteral("变量没有名称"));
        // An "expression" key makes the variable an expression and any "value" key is then
        // ignored. Names must be non-empty, but repeated names are kept, and variable() finds the
        // first of them.
        if (o.contains(u"expression")) {
            var.value = text(o, "expression");
            var.isExpression = true;
        } else {
            var.value = text(o, "value");
        }
        t.variables.append(var);
    }
    for (const QJsonValue &v : array(root, "bands"))
        t.bands.append(bandFromJson(object(v, "bands")));
    return t;
}

QByteArray Template::toBytes() const
{
    // Every page field and both lists are always written, even when empty, under the current
    // FormatVersion; QJsonObject keeps its keys sorted, so the same template always gives the same
    // bytes.
    QJsonObject root;
    root[u"title"] = title;
    QJsonObject p;
    p[u"paper"] = page.paper;
    p[u"width"] = mm(page.size.width());
    p[u"height"] = mm(page.size.height());
    p[u"orientation"] = page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
    QJsonObject m;
    m[u"left"] = mm(page.margins.left());
    m[u"top"] = mm(page.margins.top());
    m[u"right"] = mm(page.margins.right());
    m[u"bottom"] = mm(page.margins.bottom());
    p[u"margins"] = m;
    root[u"page"] = p;
    QJsonArray vars;
    for (const Variable &v : variables) {
        QJsonObject o;
        o[u"name"] = v.name;
        // The key chosen here is how fromBytes restores isExpression.
        o[v.isExpression ? u"expression" : u"value"] = v.value;
        vars.append(o);
    }
    root[u"variables"] = vars;
    QJsonArray bandList;
    for (const Band &b : bands)
        bandList.append(bandToJson(b));
    root[u"bands"] = bandList;
    return kMagic + QByteArray::number(FormatVersion) + '\n' + QJsonDocument(root).toJson(QJsonDocument::Indented);
}

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // The error names the path and Qt's reason for the failed open.
    if (!f.open(QIODevice::ReadOnly))
        throw TemplateFileError(QStringLiteral("无法打开文件 %1：%2").arg(path, f.errorString()));
    return f.readAll();
}

} // namespace

Template Template::load(const QString &path)
{
    return fromBytes(readFile(path));
}

void Template::save(const QString &path) const
{
    writeTemplateFile(path, toBytes());
}

QByteArray readTemplateFile(const QString &path)
{
    // Parses only to validate and discards the result, so what an import stores is the file's
    // exact bytes; any TemplateFileError from fromBytes reaches the caller.
    QByteArray bytes = readFile(path);
    Template::fromBytes(bytes);
    return bytes;
}

void writeTemplateFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was; a failure at open, write or commit throws.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) < 0 || !f.commit())
        throw TemplateFileError(QStringLiteral("无法写入文件 %1：%2").arg(path, f.errorString()));
}

int Template::bandIndex(const QString &name) const
{
    // Case-insensitive and returns the first match, or -1 when no band has the name.
    for (int i = 0; i < bands.size(); ++i)
        if (bands[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const Variable *Template::variable(const QString &name) const
{
    // The pointer refers into variables and is only good until that list is changed.
    for (const Variable &v : variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

int Template::insertPosition(BandKind kind) const
{
    // Group headers go right before the first data band, group footers right after
    // the last one (a later group nests inside the earlier ones); every other kind
    // after the bands of its own rank.
    int pos = 0;
    // Relies on BandKind listing kinds in page order. Example: with [PageHeader, MasterData,
    // PageFooter], a ColumnHeader (rank 2) comes after PageHeader only, so pos is 1; a GroupHeader
    // returns 1, before MasterData, and a GroupFooter returns 2, right after it.
    for (int i = 0; i < bands.size(); ++i)
        if (bands[i].kind <= kind)
            pos = i + 1;
    if (kind == BandKind::GroupHeader) {
        // Without any data band a group header falls back to the rank position.
        for (int i = 0; i < bands.size(); ++i)
            if (isDataBand(bands[i].kind))
                return i;
    }
    // A footer added later belongs to an inner group, so it goes before the others.
    if (kind == BandKind::GroupFooter) {
        for (int i = int(bands.size()) - 1; i >= 0; --i)
            if (isDataBand(bands[i].kind))
                return i + 1;
    }
    return pos;
}

QString Template::uniqueName(const QString &prefix) const
{
    // Tries prefix1, prefix2 and so on against band and item names, case-insensitively; variable
    // names are not checked. Example: with items Memo1 and memo2, "Memo" gives "Memo3". The loop
    // ends because only finitely many names are in use.
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        bool used = false;
        for (const Band &b : bands) {
            used = used || b.name.compare(name, Qt::CaseInsensitive) == 0;
            for (const Item &it : b.items)
                used = used || it.name.compare(name, Qt::CaseInsensitive) == 0;
        }
        if (!used)
            return name;
    }
}

QString templateFileName(const QString &path)
{
    // The suffix test ignores case: "Plan.FRF" is kept as it is, while "Plan" becomes "Plan.frf".
    return path.endsWith(QLatin1String(".frf"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".frf");
}

QString templateNameOfFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // Drops the directory, then the four characters of the suffix when present.
    return name.endsWith(QLatin1String(".frf"), Qt::CaseInsensitive) ? name.chopped(4) : name;
}

} // namespace report
