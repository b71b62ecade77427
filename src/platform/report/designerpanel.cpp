/*
 * The property panel is a stacked widget of three pages: a hint when nothing is selected, the
 * object form and the band form. showSelection copies the designer's selected object or band into
 * the editors with m_loading raised, so the change signals this causes are ignored. Each editor
 * change calls applyItem or applyBand, which read every editor back into a copy of the selected
 * object or band and hand it to Designer::setItem or setBandSettings. Those end in
 * Designer::changed, which calls showSelection again; the setIfDifferent helpers leave editors
 * that already show the value untouched, so a field being typed in is not rewritten.
 */
#include "report/designerpanel.h"

#include "report/designer.h"
#include "report/render.h"

#include "platform/services.h"

#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace report {

namespace {

// Writing only on a difference avoids the change signal and leaves the cursor of the editor being
// typed in where it is.
void setIfDifferent(QLineEdit *e, const QString &s)
{
    if (e->text() != s)
        e->setText(s);
}

void setIfDifferent(QPlainTextEdit *e, const QString &s)
{
    if (e->toPlainText() != s)
        e->setPlainText(s);
}

void setIfDifferent(QDoubleSpinBox *e, double v)
{
    // Doubles are compared with a tolerance of 1e-9 so a value read back from the template does
    // not count as a change.
    if (std::abs(e->value() - v) > 1e-9)
        e->setValue(v);
}

void setIfDifferent(QComboBox *e, const QString &s)
{
    if (e->currentText() != s)
        e->setCurrentText(s);
}

// Millimetre editors range from 0 to max with one decimal and a 0.5 step, the same half millimetre
// the designer snaps to.
QDoubleSpinBox *millimetres(QWidget *parent, double max = 2000)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setRange(0, max);
    s->setDecimals(1);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}

} // namespace

PropertyPanel::PropertyPanel(Designer *designer) : QWidget(designer), m_designer(designer)
{
    setObjectName(QStringLiteral("propertyPanel"));
    m_pages = new QStackedWidget(this);
    auto *empty = new QLabel(QStringLiteral("请选择对象或区域"), m_pages);
    empty->setAlignment(Qt::AlignCenter);
    // The pages are added in a fixed order, hint 0, object 1, band 2, and showSelection switches
    // by those indices.
    m_pages->addWidget(empty);
    buildItemPage();
    buildBandPage();
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_pages);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(scroll);
}

// The form sits inside the page's layout with a stretch below it, so its parentWidget() is the
// page; both build methods use that as the parent of their editors.
QFormLayout *PropertyPanel::addFormPage()
{
    auto *page = new QWidget(m_pages);
    auto *layout = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    layout->addStretch();
    m_pages->addWidget(page);
    return form;
}

void PropertyPanel::buildItemPage()
{
    m_itemForm = addFormPage();
    QWidget *page = m_itemForm->parentWidget();
    m_kind = new QLabel(page);
    m_name = new QLineEdit(page);
    m_text = new QPlainTextEdit(page);
    m_text->setObjectName(QStringLiteral("memoText"));
    m_text->setFixedHeight(70);
    m_text->setToolTip(QStringLiteral("文字，方括号中为表达式，如 单号：[OrderNo]"));
    m_x = millimetres(page);
    m_y = millimetres(page);
    m_w = millimetres(page);
    m_h = millimetres(page);
    m_family = new QFontComboBox(page);
    m_size = new QDoubleSpinBox(page);
    m_size->setRange(1, 200);
    m_size->setDecimals(1);
    m_bold = new QCheckBox(QStringLiteral("粗体"), page);
    m_italic = new QCheckBox(QStringLiteral("斜体"), page);
    m_underline = new QCheckBox(QStringLiteral("下划线"), page);
    m_halign = new QComboBox(page);
    m_halign->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    m_valign = new QComboBox(page);
    m_valign->addItems({QStringLiteral("顶端"), QStringLiteral("中间"), QStringLiteral("底端")});
    const char *sides[] = {"左", "上", "右", "下"};
    auto *frameRow = new QWidget(page);
    auto *frameLayout = new QHBoxLayout(frameRow);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    // Checkbox i stands for bit 1 << i of Item::frame, in the order left, top, right, bottom: left
    // 1, top 2, right 4, bottom 8.
    for (int i = 0; i < 4; ++i) {
        m_frame[i] = new QCheckBox(QString::fromUtf8(sides[i]), frameRow);
        frameLayout->addWidget(m_frame[i]);
    }
    m_lineWidth = millimetres(page, 10);
    m_lineWidth->setSingleStep(0.1);
    m_lineWidth->setDecimals(2);
    m_format = new QComboBox(page);
    m_format->setEditable(true);
    // The format combo is editable, and its empty first entry means no format.
    m_format->addItems({QString(), QStringLiteral("#,##0.00"), QStringLiteral("0.00"), QStringLiteral("#,##0.####"),
                        QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy年MM月dd日")});
    m_wordWrap = new QCheckBox(QStringLiteral("自动换行"), page);
    m_canGrow = new QCheckBox(QStringLiteral("随内容增高"), page);
    m_fill = new QLineEdit(page);
    m_fill->setPlaceholderText(QStringLiteral("无，或如 #e8e8e8"));
    m_barcode = new QComboBox(page);
    for (BarcodeType type : {BarcodeType::Code128, BarcodeType::Ean13, BarcodeType::QrCode, BarcodeType::Code39})
        m_barcode->addItem(barcodeTypeCaption(type), int(type));
    m_showText = new QCheckBox(QStringLiteral("显示文字"), page);
    m_picture = new QPushButton(QStringLiteral("载入图片…"), page);
    m_keepAspect = new QCheckBox(QStringLiteral("保持比例"), page);

    auto *fontStyle = new QWidget(page);
    auto *fontLayout = new QHBoxLayout(fontStyle);
    fontLayout->setContentsMargins(0, 0, 0, 0);
    // Size and style share one row; showSelection hides that row through m_size's parent widget.
    fontLayout->addWidget(m_size);
    fontLayout->addWidget(m_bold);
    fontLayout->addWidget(m_italic);
    fontLayout->addWidget(m_underline);

    m_itemForm->addRow(QStringLiteral("类型"), m_kind);
    m_itemForm->addRow(QStringLiteral("名称"), m_name);
    m_itemForm->addRow(QStringLiteral("内容"), m_text);
    m_itemForm->addRow(QStringLiteral("左"), m_x);
    m_itemForm->addRow(QStringLiteral("上"), m_y);
    m_itemForm->addRow(QStringLiteral("宽"), m_w);
    m_itemForm->addRow(QStringLiteral("高"), m_h);
    m_itemForm->addRow(QStringLiteral("字体"), m_family);
    m_itemForm->addRow(QStringLiteral("字号"), fontStyle);
    m_itemForm->addRow(QStringLiteral("水平对齐"), m_halign);
    m_itemForm->addRow(QStringLiteral("垂直对齐"), m_valign);
    m_itemForm->addRow(QStringLiteral("边框"), frameRow);
    m_itemForm->addRow(QStringLiteral("线宽"), m_lineWidth);
    m_itemForm->addRow(QStringLiteral("显示格式"), m_format);
    m_itemForm->addRow(QString(), m_wordWrap);
    m_itemForm->addRow(QString(), m_canGrow);
    m_itemForm->addRow(QStringLiteral("底色"), m_fill);
    m_itemForm->addRow(QStringLiteral("条码类型"), m_barcode);
    m_itemForm->addRow(QString(), m_showText);
    m_itemForm->addRow(QStringLiteral("图片"), m_picture);
    m_itemForm->addRow(QString(), m_keepAspect);

    auto apply = [this] { applyItem(); };
    // Line edits use textEdited, which fires only on user input; the other signals also fire on
    // programmatic changes and rely on the m_loading check in applyItem.
    for (QLineEdit *e : {m_name, m_fill})
        connect(e, &QLineEdit::textEdited, this, apply);
    connect(m_text, &QPlainTextEdit::textChanged, this, apply);
    for (QDoubleSpinBox *s : {m_x, m_y, m_w, m_h, m_size, m_lineWidth})
        connect(s, &QDoubleSpinBox::valueChanged, this, apply);
    connect(m_family, &QFontComboBox::currentFontChanged, this, apply);
    for (QCheckBox *c : {m_bold, m_italic, m_underline, m_wordWrap, m_canGrow, m_showText, m_keepAspect})
        connect(c, &QCheckBox::toggled, this, apply);
    for (QCheckBox *c : m_frame)
        connect(c, &QCheckBox::toggled, this, apply);
    for (QComboBox *c : {m_halign, m_valign, m_barcode})
        connect(c, &QComboBox::currentIndexChanged, this, apply);
    connect(m_format, &QComboBox::currentTextChanged, this, apply);
    connect(m_picture, &QPushButton::clicked, this, &PropertyPanel::loadPicture);
}

void PropertyPanel::buildBandPage()
{
    m_bandForm = addFormPage();
    QWidget *page = m_bandForm->parentWidget();
    m_bandKind = new QLabel(page);
    m_bandName = new QLineEdit(page);
    m_bandHeight = millimetres(page);
    m_dataSource = new QComboBox(page);
    m_dataSource->setEditable(true);
    m_condition = new QLineEdit(page);
    m_condition->setPlaceholderText(QStringLiteral("如 [GoodsType]"));
    m_linkField = new QLineEdit(page);
    m_masterField = new QLineEdit(page);
    m_newPage = new QCheckBox(QStringLiteral("从新页开始"), page);
    m_bandForm->addRow(QStringLiteral("区域"), m_bandKind);
    m_bandForm->addRow(QStringLiteral("名称"), m_bandName);
    m_bandForm->addRow(QStringLiteral("高度"), m_bandHeight);
    m_bandForm->addRow(QStringLiteral("数据源"), m_dataSource);
    m_bandForm->addRow(QStringLiteral("分组条件"), m_condition);
    m_bandForm->addRow(QStringLiteral("关联字段"), m_linkField);
    m_bandForm->addRow(QStringLiteral("主表字段"), m_masterField);
    m_bandForm->addRow(QString(), m_newPage);

    auto apply = [this] { applyBand(); };
    for (QLineEdit *e : {m_bandName, m_condition, m_linkField, m_masterField})
        connect(e, &QLineEdit::textEdited, this, apply);
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, apply);
    connect(m_dataSource, &QComboBox::currentTextChanged, this, apply);
    connect(m_newPage, &QCheckBox::toggled, this, apply);
}

void PropertyPanel::showSelection()
{
    const auto [bandIndex, itemIndex] = m_designer->selection();
    const Template &t = m_designer->templ();
    m_loading = true;
    // A band index outside the template, including -1, shows the hint page.
    if (bandIndex < 0 || bandIndex >= t.bands.size()) {
        m_pages->setCurrentIndex(0);
    } else if (itemIndex < 0) {
        const Band &b = t.bands[bandIndex];
        m_pages->setCurrentIndex(2);
        m_bandKind->setText(bandKindCaption(b.kind));
        setIfDifferent(m_bandName, b.name);
        setIfDifferent(m_bandHeight, b.height);
        // The source list is refilled on every call, with an empty entry first; the signals from
        // refilling arrive while m_loading is raised.
        m_dataSource->clear();
        m_dataSource->addItems(QStringList{QString()} + m_designer->dataSourceNames());
        setIfDifferent(m_dataSource, b.dataSource);
        setIfDifferent(m_condition, b.condition);
        setIfDifferent(m_linkField, b.linkField);
        setIfDifferent(m_masterField, b.masterField);
        m_newPage->setChecked(b.startNewPage);
        // Rows are shown by band kind: the data source only for data bands, the condition only for
        // group headers, the link and master fields only for detail data.
        m_bandForm->setRowVisible(m_dataSource, isDataBand(b.kind));
        m_bandForm->setRowVisible(m_condition, b.kind == BandKind::GroupHeader);
        m_bandForm->setRowVisible(m_linkField, b.kind == BandKind::DetailData);
        m_bandForm->setRowVisible(m_masterField, b.kind == BandKind::DetailData);
    } else {
        const Item &it = t.bands[bandIndex].items[itemIndex];
        m_pages->setCurrentIndex(1);
        m_kind->setText(itemKindCaption(it.kind));
        setIfDifferent(m_name, it.name);
        setIfDifferent(m_text, it.text);
        setIfDifferent(m_x, it.rect.x());
        setIfDifferent(m_y, it.rect.y());
        setIfDifferent(m_w, it.rect.width());
        setIfDifferent(m_h, it.rect.height());
        // An object without a font family is shown in the default family.
        const QString family = it.font.family.isEmpty() ? defaultFontFamily() : it.font.family;
        if (m_family->currentFont().family() != family)
            m_family->setCurrentFont(QFont(family));
        setIfDifferent(m_size, it.font.size);
        m_bold->setChecked(it.font.bold);
        m_italic->setChecked(it.font.italic);
        m_underline->setChecked(it.font.underline);
        // Example: AlignCenter carries both HCenter and VCenter, so the horizontal index is 1 and,
        // being neither Top nor Bottom, the vertical index is also 1.
        m_halign->setCurrentIndex(it.align & Qt::AlignHCenter ? 1 : (it.align & Qt::AlignRight ? 2 : 0));
        m_valign->setCurrentIndex(it.align & Qt::AlignTop ? 0 : (it.align & Qt::AlignBottom ? 2 : 1));
        for (int i = 0; i < 4; ++i)
            m_frame[i]->setChecked(it.frame & (1 << i));
        setIfDifferent(m_lineWidth, it.lineWidth);
        setIfDifferent(m_format, it.format);
        m_wordWrap->setChecked(it.wordWrap);
        m_canGrow->setChecked(it.canGrow);
        setIfDifferent(m_fill, it.fill.isValid() ? it.fill.name() : QString());
        m_barcode->setCurrentIndex(m_barcode->findData(int(it.barcode)));
        m_showText->setChecked(it.showText);
        m_keepAspect->setChecked(it.keepAspect);
        // Content shows for text and barcode objects; font, alignment, format, wrap, grow, fill
        // and frame only for text; line width for text, line and rectangle; barcode and picture
        // rows only for their kinds.
        const bool text = it.kind == ItemKind::Text;
        m_itemForm->setRowVisible(m_text, text || it.kind == ItemKind::Barcode);
        for (QWidget *w : std::initializer_list<QWidget *>{m_family, m_halign, m_valign, m_format, m_wordWrap,
                                                           m_canGrow, m_fill})
            m_itemForm->setRowVisible(w, text);
        m_itemForm->setRowVisible(m_size->parentWidget(), text);
        m_itemForm->setRowVisible(m_frame[0]->parentWidget(), text);
        m_itemForm->setRowVisible(m_lineWidth, text || it.kind == ItemKind::Line || it.kind == ItemKind::Rect);
        m_itemForm->setRowVisible(m_barcode, it.kind == ItemKind::Barcode);
        m_itemForm->setRowVisible(m_showText, it.kind == ItemKind::Barcode);
        m_itemForm->setRowVisible(m_picture, it.kind == ItemKind::Picture);
        m_itemForm->setRowVisible(m_keepAspect, it.kind == ItemKind::Picture);
    }
    m_loading = false;
}

void PropertyPanel::applyItem()
{
    const auto [bandIndex, itemIndex] = m_designer->selection();
    // Ignores changes made while loading and does nothing unless an object, not a band, is
    // selected.
    if (m_loading || itemIndex < 0)
        return;
    Item it = m_designer->templ().bands[bandIndex].items[itemIndex];
    it.name = m_name->text();
    it.text = m_text->toPlainText();
    // Every editor is read back, including those hidden for this kind, so hidden values are
    // rewritten from what the editors last held.
    it.rect = QRectF(m_x->value(), m_y->value(), m_w->value(), m_h->value());
    // The default family stays unnamed, so the template follows the default.
    const QString family = m_family->currentFont().family();
    // Example: an unnamed text object still on the default family stays unnamed; once another
    // family is picked it is stored, and switching back then stores the default name because the
    // field is no longer empty.
    if (it.kind == ItemKind::Text && (!it.font.family.isEmpty() || family != defaultFontFamily()))
        it.font.family = family;
    it.font.size = m_size->value();
    it.font.bold = m_bold->isChecked();
    it.font.italic = m_italic->isChecked();
    it.font.underline = m_underline->isChecked();
    const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    const Qt::Alignment v[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    // max(0, …) turns a missing current index of -1 into the first entry, so the arrays are never
    // indexed with -1.
    it.align = h[std::max(0, m_halign->currentIndex())] | v[std::max(0, m_valign->currentIndex())];
    it.frame = 0;
    for (int i = 0; i < 4; ++i)
        if (m_frame[i]->isChecked())
            it.frame |= 1 << i;
    it.lineWidth = m_lineWidth->value();
    it.format = m_format->currentText();
    it.wordWrap = m_wordWrap->isChecked();
    it.canGrow = m_canGrow->isChecked();
    // Empty or unparsable text both give an invalid colour, which stands for no fill; "#e8e8e8"
    // parses to a fill.
    const QColor fill = QColor::fromString(m_fill->text().trimmed());
    it.fill = m_fill->text().trimmed().isEmpty() || !fill.isValid() ? QColor() : fill;
    it.barcode = BarcodeType(m_barcode->currentData().toInt());
    it.showText = m_showText->isChecked();
    it.keepAspect = m_keepAspect->isChecked();
    // setItem ends in Designer::changed, which reloads this panel through showSelection.
    m_designer->setItem(bandIndex, itemIndex, it);
}

void PropertyPanel::applyBand()
{
    const auto [bandIndex, itemIndex] = m_designer->selection();
    // Only applies while a band itself is selected; setBandSettings keeps the band's own kind and
    // items whatever the copy holds.
    if (m_loading || bandIndex < 0 || itemIndex >= 0)
        return;
    Band b = m_designer->templ().bands[bandIndex];
    b.name = m_bandName->text();
    b.height = m_bandHeight->value();
    b.dataSource = m_dataSource->currentText();
    b.condition = m_condition->text();
    b.linkField = m_linkField->text();
    b.masterField = m_masterField->text();
    b.startNewPage = m_newPage->isChecked();
    m_designer->setBandSettings(bandIndex, b);
}

void PropertyPanel::loadPicture()
{
    const auto [bandIndex, itemIndex] = m_designer->selection();
    // Needs a selected object; the button is only shown for pictures.
    if (itemIndex < 0)
        return;
    FileRequest request;
    request.kind = FileRequest::Open;
    request.caption = QStringLiteral("载入图片");
    request.filter = QStringLiteral("图片(*.png;*.jpg;*.jpeg;*.bmp)|*.png;*.jpg;*.jpeg;*.bmp");
    const QString path = services::files().choose(request);
    if (path.isEmpty())
        return;
    QFile f(path);
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    // A file that cannot be opened yields empty bytes, which also fail to decode, so both cases
    // end in the same error.
    if (QImage::fromData(bytes).isNull()) {
        ShowError(QStringLiteral("无法读取图片 %1").arg(path));
        return;
    }
    Item it = m_designer->templ().bands[bandIndex].items[itemIndex];
    // The file's original bytes are stored, not the decoded image.
    it.image = bytes;
    m_designer->setItem(bandIndex, itemIndex, it);
}

} // namespace report
