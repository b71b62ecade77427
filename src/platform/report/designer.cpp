/*
 * The designer window keeps one Template as its model and routes every edit through mutator
 * methods that change m_template, set m_selection and then call changed(). changed() marks the
 * template modified, optionally rebuilds the DesignerScene from it, refreshes the property panel
 * and variables table, updates the title and emits templateChanged. The scene reports mouse drags
 * and band resizes back through objectDragged and bandResized, which update the model at once but
 * defer changed() to the event loop. m_refreshing is raised while the code itself rewrites the
 * scene selection or the variables table, so the signals those widgets emit are not taken as user
 * edits. Saving goes to the caller's save handler when one is set, otherwise to the template file,
 * asking for a path when none is known.
 */
#include "report/designer.h"

#include "report/designerpanel.h"
#include "report/designerscene.h"
#include "report/report.h"

#include "platform/services.h"

#include <QtCore/QEventLoop>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace report {

namespace {

// Scene pixels per template millimetre; objectDragged divides scene coordinates by it to get
// millimetres.
constexpr double kPx = DesignerScene::PxPerMm;

// Rounds to the nearest half millimetre: 12.3 gives round(24.6) = 25, so 12.5; 12.2 gives
// round(24.4) = 24, so 12.0; a tie such as 12.25 gives round(24.5) = 25, so 12.5.
double snap(double mm)
{
    return std::round(mm * 2) / 2;
}

// Each coordinate is snapped on its own, so (1.2, 0.7, 30.3, 6.1) becomes (1.0, 0.5, 30.5, 6.0);
// the right edge is x plus the snapped width, not a snapped right edge.
QRectF snapped(const QRectF &r)
{
    return QRectF(snap(r.x()), snap(r.y()), snap(r.width()), snap(r.height()));
}

// Band names are built from the kind's key with its first character upper-cased; the result is
// used as the prefix for uniqueName, and with "1" appended in blankTemplate.
QString namePrefix(BandKind kind)
{
    QString key = bandKindKey(kind);
    key[0] = key[0].toUpper();
    return key;
}

// The trailing return covers a value outside the listed enumerators, which the switch does not
// handle.
QString namePrefix(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Text: return QStringLiteral("Memo");
    case ItemKind::Line: return QStringLiteral("Line");
    case ItemKind::Rect: return QStringLiteral("Rect");
    case ItemKind::Picture: return QStringLiteral("Picture");
    case ItemKind::Barcode: return QStringLiteral("Barcode");
    }
    return QStringLiteral("Item");
}

// Default band heights in millimetres; every kind not listed gets 8.
double defaultHeight(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle: return 20;
    case BandKind::PageHeader: return 10;
    case BandKind::ReportSummary: return 10;
    default: return 8;
    }
}

// Default object sizes in millimetres; a line gets zero height.
QSizeF defaultSize(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Text: return {30, 6};
    case ItemKind::Line: return {50, 0};
    case ItemKind::Rect: return {30, 10};
    case ItemKind::Picture: return {30, 20};
    case ItemKind::Barcode: return {40, 12};
    }
    return {30, 6};
}

} // namespace

// Builds five bands in page order (title, column header, master data, summary, page footer), with
// a centred title text on the first and a page-number text on the footer.
Template blankTemplate()
{
    Template t;
    t.title = QStringLiteral("新报表");
    // Returns a pointer to the band just appended so the caller can add an item to it; the pointer
    // is used straight away, because a later append may reallocate the list.
    auto add = [&](BandKind kind, double height) {
        Band b;
        b.kind = kind;
        // The template starts empty, so "1" is always free here and uniqueName is not needed; the
        // two item names are likewise fixed as Memo1 and Memo2, matching the Text prefix.
        b.name = namePrefix(kind) + u'1';
        b.height = height;
        t.bands.append(b);
        return &t.bands.last();
    };
    Item title;
    title.name = QStringLiteral("Memo1");
    title.text = QStringLiteral("报表标题");
    // Spanning the full printable width lets the centre alignment centre the title on the page.
    title.rect = QRectF(0, 2, t.page.printableRect().width(), 10);
    title.font.size = 16;
    title.font.bold = true;
    title.align = Qt::AlignCenter;
    add(BandKind::ReportTitle, 20)->items.append(title);
    add(BandKind::ColumnHeader, 8);
    add(BandKind::MasterData, 8);
    add(BandKind::ReportSummary, 10);
    Item page;
    page.name = QStringLiteral("Memo2");
    // The bracketed parts are expressions, as the property panel's text tooltip describes, so the
    // page number and total are filled in when the report is prepared.
    page.text = QStringLiteral("第 [PAGE#] 页 / 共 [TOTALPAGES] 页");
    page.rect = QRectF(0, 1, t.page.printableRect().width(), 6);
    page.font.size = 9;
    page.align = Qt::AlignCenter;
    add(BandKind::PageFooter, 8)->items.append(page);
    return t;
}

// The widgets are all created before the final setTemplate call, because setTemplate reaches
// rebuild and refreshPanels, which use m_scene, m_panel and m_variables.
Designer::Designer(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("ReportDesigner"));
    m_scene = new DesignerScene(this);
    m_view = new QGraphicsView(m_scene, this);
    m_view->setObjectName(QStringLiteral("designerView"));
    m_view->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_view->setBackgroundBrush(QColor(0xB8, 0xBE, 0xC8));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setRenderHint(QPainter::TextAntialiasing);
    setCentralWidget(m_view);

    m_panel = new PropertyPanel(this);
    auto *props = new QDockWidget(QStringLiteral("属性"), this);
    props->setObjectName(QStringLiteral("propertyDock"));
    props->setWidget(m_panel);
    addDockWidget(Qt::RightDockWidgetArea, props);

    m_fields = new QTreeWidget(this);
    m_fields->setObjectName(QStringLiteral("fieldTree"));
    m_fields->setHeaderLabel(QStringLiteral("数据字段（双击插入）"));
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Top-level rows hold source names and have no parent; only a field row below one inserts,
        // with its parent's text as the source.
        if (item->parent())
            insertField(item->parent()->text(0), item->text(0));
    });
    auto *fieldsDock = new QDockWidget(QStringLiteral("数据"), this);
    fieldsDock->setObjectName(QStringLiteral("fieldDock"));
    fieldsDock->setWidget(m_fields);
    addDockWidget(Qt::LeftDockWidgetArea, fieldsDock);

    auto *varBox = new QWidget(this);
    m_variables = new QTableWidget(0, 3, varBox);
    m_variables->setObjectName(QStringLiteral("variableTable"));
    m_variables->setHorizontalHeaderLabels({QStringLiteral("变量"), QStringLiteral("值"), QStringLiteral("表达式")});
    m_variables->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_variables->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_variables->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_variables->verticalHeader()->hide();
    // itemChanged also fires when refreshPanels writes cells; applyVariablesTable ignores those
    // because m_refreshing is raised then.
    connect(m_variables, &QTableWidget::itemChanged, this, [this] { applyVariablesTable(); });
    auto *addVar = new QPushButton(QStringLiteral("添加"), varBox);
    auto *removeVar = new QPushButton(QStringLiteral("删除"), varBox);
    connect(addVar, &QPushButton::clicked, this, [this] {
        // Works on a copy and goes through setVariables, so the table is rewritten from the
        // template by changed(false) rather than edited directly.
        QList<Variable> vars = m_template.variables;
        vars.append({m_template.uniqueName(QStringLiteral("变量")), QString(), false});
        setVariables(vars);
    });
    connect(removeVar, &QPushButton::clicked, this, [this] {
        // currentRow is -1 when no row is current; the range check is against the template's list,
        // which the table mirrors.
        const int row = m_variables->currentRow();
        if (row < 0 || row >= m_template.variables.size())
            return;
        QList<Variable> vars = m_template.variables;
        vars.removeAt(row);
        setVariables(vars);
    });
    auto *varButtons = new QHBoxLayout;
    varButtons->addWidget(addVar);
    varButtons->addWidget(removeVar);
    varButtons->addStretch();
    auto *varLayout = new QVBoxLayout(varBox);
    varLayout->setContentsMargins(0, 0, 0, 0);
    varLayout->addWidget(m_variables);
    varLayout->addLayout(varButtons);
    auto *varDock = new QDockWidget(QStringLiteral("变量"), this);
    varDock->setObjectName(QStringLiteral("variableDock"));
    varDock->setWidget(varBox);
    addDockWidget(Qt::LeftDockWidgetArea, varDock);

    // Creates an action with an object name and optional shortcut, connects it to the given slot,
    // and adds it to the menu and, when a bar is given, to the toolbar.
    auto action = [this](QMenu *menu, QToolBar *bar, const char *name, const char *text, auto slot,
                         QKeySequence key = {}) {
        auto *a = new QAction(QString::fromUtf8(text), this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        menu->addAction(a);
        if (bar)
            bar->addAction(a);
        return a;
    };
    QToolBar *bar = addToolBar(QStringLiteral("设计"));
    bar->setObjectName(QStringLiteral("designerToolBar"));
    QMenu *file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    action(file, bar, "actNew", "新建", [this] { newTemplate(); }, QKeySequence::New);
    action(file, bar, "actOpen", "打开", [this] { openWithDialog(); }, QKeySequence::Open);
    action(file, bar, "actSave", "保存", [this] { save(); }, QKeySequence::Save);
    action(file, nullptr, "actSaveAs", "另存为…", [this] { saveAsWithDialog(); });
    action(file, nullptr, "actPageSetup", "页面设置…", [this] { pageSetupDialog(); });
    action(file, bar, "actPreview", "预览", [this] { preview(); });
    file->addSeparator();
    action(file, nullptr, "actClose", "关闭", [this] { close(); });
    bar->addSeparator();
    QMenu *insert = menuBar()->addMenu(QStringLiteral("插入(&I)"));
    // Each insertable kind is paired with the object name of its action.
    const std::pair<ItemKind, const char *> kinds[] = {{ItemKind::Text, "actInsertText"},
                                                       {ItemKind::Line, "actInsertLine"},
                                                       {ItemKind::Rect, "actInsertRect"},
                                                       {ItemKind::Picture, "actInsertPicture"},
                                                       {ItemKind::Barcode, "actInsertBarcode"}};
    for (const auto &[kind, name] : kinds) {
        // Copied into a plain variable because a structured binding cannot be captured by a lambda
        // before C++20.
        const ItemKind k = kind;
        // The helper takes UTF-8 text and decodes it again with fromUtf8, so the caption is
        // encoded to match.
        action(insert, bar, name, itemKindCaption(k).toUtf8().constData(), [this, k] { insertItemAction(k); });
    }
    QMenu *bands = menuBar()->addMenu(QStringLiteral("区域(&B)"));
    // The menu order does not decide where a band lands; addBand places it by
    // Template::insertPosition.
    for (BandKind k : {BandKind::ReportTitle, BandKind::PageHeader, BandKind::ColumnHeader, BandKind::GroupHeader,
                       BandKind::MasterData, BandKind::DetailData, BandKind::GroupFooter, BandKind::ReportSummary,
                       BandKind::PageFooter}) {
        QAction *a = bands->addAction(bandKindCaption(k));
        connect(a, &QAction::triggered, this, [this, k] { addBand(k); });
    }
    bar->addSeparator();
    QMenu *edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    action(edit, bar, "actDelete", "删除", [this] {
        // b < 0 means nothing is selected. A selected object is removed without asking; a band
        // asks first because its objects go with it.
        const auto [b, i] = m_selection;
        if (b < 0)
            return;
        if (i >= 0)
            removeItem(b, i);
        else if (AskQuestion(QStringLiteral("删除区域“%1”及其中的对象？").arg(m_template.bands[b].name),
                             QStringLiteral("提示")))
            removeBand(b);
    }, QKeySequence::Delete);
    // 1.25 and 0.8 are reciprocals, so one zoom in followed by one zoom out restores the previous
    // scale.
    action(edit, bar, "actZoomIn", "放大", [this] { m_view->scale(1.25, 1.25); }, QKeySequence::ZoomIn);
    action(edit, bar, "actZoomOut", "缩小", [this] { m_view->scale(0.8, 0.8); }, QKeySequence::ZoomOut);

    connect(m_scene, &QGraphicsScene::selectionChanged, this, [this] {
        // Selection changes caused by rebuild() or select() arrive with m_refreshing raised and
        // are ignored; while anything stays selected this handler leaves m_selection alone.
        if (m_refreshing || !m_scene->selectedItems().isEmpty())
            return;
        // A click outside every object and band clears the selection.
        m_selection = {-1, -1};
        m_panel->showSelection();
    });

    resize(1200, 860);
    setTemplate(blankTemplate());
}

Designer::~Designer() = default;

// Clears the selection and the modified flag but leaves m_fileName unchanged; open() and
// newTemplate() set the file name after calling this.
void Designer::setTemplate(const Template &t)
{
    m_template = t;
    m_selection = {-1, -1};
    m_modified = false;
    rebuild();
    refreshPanels();
    updateTitle();
}

// The tree has one top row per source key, with one child per field; insertField later reads the
// key back from the parent row.
void Designer::setDataSources(const QMap<QString, std::shared_ptr<const DataSource>> &sources)
{
    m_sources = sources;
    m_fields->clear();
    for (auto it = sources.begin(); it != sources.end(); ++it) {
        auto *top = new QTreeWidgetItem(m_fields, {it.key()});
        for (const QString &f : it.value()->fieldNames())
            new QTreeWidgetItem(top, {f});
    }
    m_fields->expandAll();
}

void Designer::setPreviewVariables(const QVariantMap &values)
{
    m_previewVariables = values;
}

// setVariables passes false to skip the scene rebuild; every other mutator rebuilds.
void Designer::changed(bool rebuildScene)
{
    m_modified = true;
    if (rebuildScene)
        rebuild();
    refreshPanels();
    updateTitle();
    Q_EMIT templateChanged();
}

void Designer::rebuild()
{
    // Rebuilding replaces the scene's selection, and the raised flag keeps the selectionChanged
    // handler from resetting m_selection meanwhile.
    m_refreshing = true;
    m_scene->build(m_template, m_selection);
    m_refreshing = false;
}

void Designer::refreshPanels()
{
    m_panel->showSelection();
    m_refreshing = true;
    // Setting the row count first drops rows left from a longer list; the cells of new rows start
    // as null and are created below.
    m_variables->setRowCount(int(m_template.variables.size()));
    for (int r = 0; r < m_template.variables.size(); ++r) {
        const Variable &v = m_template.variables[r];
        auto set = [&](int col, const QString &text) {
            QTableWidgetItem *cell = m_variables->item(r, col);
            if (!cell)
                m_variables->setItem(r, col, cell = new QTableWidgetItem);
            // Cells are only written when their text differs, so unchanged cells are left
            // untouched.
            if (cell->text() != text)
                cell->setText(text);
        };
        set(0, v.name);
        set(1, v.value);
        QTableWidgetItem *flag = m_variables->item(r, 2);
        if (!flag) {
            m_variables->setItem(r, 2, flag = new QTableWidgetItem);
            // The third column is checkable but has no editable flag, so its value is only the
            // check state.
            flag->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        }
        flag->setCheckState(v.isExpression ? Qt::Checked : Qt::Unchecked);
    }
    m_refreshing = false;
}

void Designer::applyVariablesTable()
{
    if (m_refreshing)
        return;
    QList<Variable> vars;
    for (int r = 0; r < m_variables->rowCount(); ++r) {
        // A row without a cell in a column reads as empty text.
        auto text = [&](int col) { return m_variables->item(r, col) ? m_variables->item(r, col)->text() : QString(); };
        const QTableWidgetItem *flag = m_variables->item(r, 2);
        // Names are trimmed; values are kept as typed; a missing or unchecked third cell means not
        // an expression.
        vars.append({text(0).trimmed(), text(1), flag && flag->checkState() == Qt::Checked});
    }
    setVariables(vars);
}

void Designer::updateTitle()
{
    // Falls back to the file name when the template has no title; " *" marks unsaved changes.
    const QString name = m_template.title.isEmpty() ? m_fileName : m_template.title;
    setWindowTitle(QStringLiteral("报表设计器 - ") + name + (m_modified ? QStringLiteral(" *") : QString()));
}

// Resolves to the selected band, else the first band isDataBand accepts, else band 0, and -1 only
// when there are no bands.
int Designer::currentBand() const
{
    if (m_selection.first >= 0)
        return m_selection.first;
    for (int i = 0; i < m_template.bands.size(); ++i)
        if (isDataBand(m_template.bands[i].kind))
            return i;
    return m_template.bands.isEmpty() ? -1 : 0;
}

void Designer::select(int band, int item)
{
    m_selection = {band, item};
    // Raised so that clearing the scene selection here does not trigger the reset in the
    // selectionChanged handler.
    m_refreshing = true;
    m_scene->clearSelection();
    // graphicOf may find no graphic, for example for a band of -1; then nothing stays selected in
    // the scene.
    if (QGraphicsItem *g = m_scene->graphicOf(band, item))
        g->setSelected(true);
    m_scene->update();
    m_refreshing = false;
    m_panel->showSelection();
}

// The band goes where insertPosition puts its kind, not at the end, so indices of the bands after
// it shift by one; the new band becomes the selection.
int Designer::addBand(BandKind kind)
{
    Band b;
    b.kind = kind;
    b.name = m_template.uniqueName(namePrefix(kind));
    b.height = defaultHeight(kind);
    const int pos = m_template.insertPosition(kind);
    m_template.bands.insert(pos, b);
    m_selection = {pos, -1};
    changed();
    return pos;
}

void Designer::removeBand(int band)
{
    m_template.bands.removeAt(band);
    // Indices after the removed band shift, so the selection is cleared rather than kept.
    m_selection = {-1, -1};
    changed();
}

void Designer::setBandSettings(int band, const Band &settings)
{
    // Only the settings are taken from the argument; the band's own items and kind are copied back
    // over it, so the panel can pass an edited copy.
    Band &b = m_template.bands[band];
    const QList<Item> items = b.items;
    const BandKind kind = b.kind;
    b = settings;
    b.items = items;
    b.kind = kind;
    changed();
}

int Designer::addItem(int band, ItemKind kind, const QRectF &rectMm)
{
    // An out-of-range band adds nothing and returns -1.
    if (band < 0 || band >= m_template.bands.size())
        return -1;
    Item it;
    it.kind = kind;
    it.name = m_template.uniqueName(namePrefix(kind));
    it.rect = snapped(rectMm);
    // Text and barcode objects get sample content; lines, rectangles and pictures get a 0.3 mm
    // line width instead.
    if (kind == ItemKind::Text)
        it.text = QStringLiteral("文本");
    else if (kind == ItemKind::Barcode)
        it.text = QStringLiteral("123456");
    else
        it.lineWidth = 0.3;
    QList<Item> &items = m_template.bands[band].items;
    items.append(it);
    // The new object is the last of the band, so its index is size - 1, and it becomes the
    // selection.
    m_selection = {band, int(items.size()) - 1};
    changed();
    return m_selection.second;
}

void Designer::removeItem(int band, int item)
{
    m_template.bands[band].items.removeAt(item);
    m_selection = {band, -1};
    changed();
}

void Designer::setItem(int band, int item, const Item &value)
{
    m_template.bands[band].items[item] = value;
    changed();
}

void Designer::moveItem(int band, int item, const QPointF &deltaMm)
{
    QRectF &r = m_template.bands[band].items[item].rect;
    // The translated rect is snapped again: x 2.0 moved by 0.3 gives 2.3, stored as 2.5.
    r = snapped(r.translated(deltaMm));
    changed();
}

void Designer::resizeItem(int band, int item, const QSizeF &sizeMm)
{
    QRectF &r = m_template.bands[band].items[item].rect;
    // The top-left corner stays; only the size changes, snapped like the position.
    r = snapped(QRectF(r.topLeft(), sizeMm));
    changed();
}

int Designer::moveItemToBand(int band, int item, int toBand, const QPointF &posMm)
{
    // The object is taken out before being appended, so moving it within the same band puts it
    // last; posMm is its new top-left inside toBand.
    Item it = m_template.bands[band].items.takeAt(item);
    it.rect = snapped(QRectF(posMm, it.rect.size()));
    QList<Item> &items = m_template.bands[toBand].items;
    items.append(it);
    m_selection = {toBand, int(items.size()) - 1};
    changed();
    return m_selection.second;
}

void Designer::insertField(const QString &source, const QString &field)
{
    // For source "Orders" and field "No" this gives "[Orders.No]".
    const QString expr = u'[' + source + u'.' + field + u']';
    const auto [band, item] = m_selection;
    // An item index of 0 or more only occurs with a valid band, so the band index is used
    // unchecked; only text objects take the field into their text.
    if (item >= 0 && m_template.bands[band].items[item].kind == ItemKind::Text) {
        Item it = m_template.bands[band].items[item];
        it.text += expr;
        setItem(band, item, it);
        return;
    }
    const int target = currentBand();
    if (target < 0)
        return;
    // Next to the objects already on the band's first line.
    double x = 0;
    for (const Item &it : m_template.bands[target].items)
        if (it.rect.top() < 1)
            x = std::max(x, it.rect.right());
    if (x + 30 > m_template.page.printableRect().width())
        x = 0;
    // addItem selects the new object and sets its default text; setItem then replaces that text,
    // so this path calls changed() twice.
    const int index = addItem(target, ItemKind::Text, QRectF(x, 0, 30, 6));
    Item it = m_template.bands[target].items[index];
    it.text = expr;
    setItem(target, index, it);
}

void Designer::insertItemAction(ItemKind kind)
{
    const int band = currentBand();
    if (band < 0) {
        ShowHint(QStringLiteral("请先添加区域"));
        return;
    }
    // New objects start 2 mm in and 1 mm down, at their kind's default size.
    addItem(band, kind, QRectF(QPointF(2, 1), defaultSize(kind)));
}

void Designer::setPageSetup(const PageSetup &page)
{
    m_template.page = page;
    changed();
}

void Designer::setVariables(const QList<Variable> &variables)
{
    m_template.variables = variables;
    changed(false);
}

void Designer::objectDragged(int band, int item, const QRectF &sceneRect)
{
    // The band under the centre of the dragged rect receives the object; if the centre is over no
    // band, it stays in its own band.
    int target = m_scene->bandAt(sceneRect.center());
    if (target < 0)
        target = band;
    const QRectF area = m_scene->bandArea(target);
    // Converts to millimetres relative to the target band's top-left; only the top is clamped to
    // 0, so an object dragged above its band lands on its top edge.
    QRectF mm((sceneRect.topLeft() - area.topLeft()) / kPx, sceneRect.size() / kPx);
    mm.moveTop(std::max(0.0, mm.top()));
    mm = snapped(mm);
    if (target == band) {
        m_template.bands[band].items[item].rect = mm;
        m_selection = {band, item};
    } else {
        // Moving to another band takes the object out and appends it there, so its new index is
        // the last in that band.
        Item it = m_template.bands[band].items.takeAt(item);
        it.rect = mm;
        m_template.bands[target].items.append(it);
        m_selection = {target, int(m_template.bands[target].items.size()) - 1};
    }
    // The graphic that reported the drag is still handling its mouse event.
    QMetaObject::invokeMethod(this, [this] { changed(); }, Qt::QueuedConnection);
}

void Designer::bandResized(int band, double heightMm)
{
    // Band heights are snapped to half millimetres and never go below zero.
    m_template.bands[band].height = std::max(0.0, snap(heightMm));
    QMetaObject::invokeMethod(this, [this] { changed(); }, Qt::QueuedConnection);
}

bool Designer::save()
{
    // With a handler the bytes go to it and a false return leaves the template marked modified.
    if (m_saveHandler) {
        if (!m_saveHandler(m_template.toBytes()))
            return false;
    } else if (m_fileName.isEmpty()) {
        saveAsWithDialog();
        // The dialog path saves through saveAs, which clears m_modified only on success;
        // cancelling the dialog leaves the flag as it was.
        return !m_modified;
    } else {
        try {
            m_template.save(m_fileName);
        } catch (const TemplateFileError &e) {
            ShowError(e.message());
            return false;
        }
    }
    m_modified = false;
    updateTitle();
    return true;
}

bool Designer::saveAs(const QString &path)
{
    // The path is passed through templateFileName first, and that name is what gets written and
    // remembered.
    const QString file = templateFileName(path);
    try {
        m_template.save(file);
    } catch (const TemplateFileError &e) {
        ShowError(e.message());
        return false;
    }
    m_fileName = file;
    m_modified = false;
    updateTitle();
    return true;
}

bool Designer::open(const QString &path)
{
    try {
        // The current template is only replaced after a successful load; on failure it stays as it
        // was.
        setTemplate(Template::load(path));
    } catch (const TemplateFileError &e) {
        ShowError(e.message());
        return false;
    }
    // Set after setTemplate, which does not touch the file name, and followed by updateTitle so
    // the title can use it.
    m_fileName = path;
    updateTitle();
    return true;
}

void Designer::preview()
{
    // The preview prints the current, possibly unsaved, template with the designer's data sources
    // and preview variables.
    Report r(m_template);
    for (auto it = m_sources.begin(); it != m_sources.end(); ++it)
        r.setDataSource(it.key(), it.value());
    for (auto it = m_previewVariables.begin(); it != m_previewVariables.end(); ++it)
        r.setVariable(it.key(), it.value());
    try {
        output().preview(r.prepare());
    } catch (const ReportError &e) {
        // A ReportError from preparing or showing the report is shown to the user; the designer
        // stays open.
        ShowError(e.message());
    }
}

void Designer::showModal()
{
    QEventLoop loop;
    setWindowModality(Qt::ApplicationModal);
    // Keeps the window alive after it is closed, so the caller can still read templ() once
    // showModal returns.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // closeEvent calls this when the close is accepted, which ends the local loop; it is cleared
    // afterwards so later closes no longer refer to the finished loop.
    m_closed = [&loop] { loop.quit(); };
    show();
    loop.exec();
    m_closed = nullptr;
}

void Designer::newTemplate()
{
    setTemplate(blankTemplate());
    // setTemplate already updated the title with the old file name, so the title is updated again
    // after clearing it.
    m_fileName.clear();
    updateTitle();
}

namespace {

QString chooseTemplateFile(FileRequest::Kind kind, const QString &caption, const QString &fileName = {})
{
    FileRequest request;
    request.kind = kind;
    request.caption = caption;
    request.fileName = fileName;
    // The filter is a caption and a pattern separated by "|", and an empty return means the user
    // cancelled.
    request.filter = QStringLiteral("打印报表(*.frf)|*.frf");
    return services::files().choose(request);
}

} // namespace

void Designer::openWithDialog()
{
    const QString path = chooseTemplateFile(FileRequest::Open, QStringLiteral("打开报表"));
    if (!path.isEmpty())
        open(path);
}

void Designer::saveAsWithDialog()
{
    // The template's title is offered as the file name.
    const QString path = chooseTemplateFile(FileRequest::Save, QStringLiteral("保存报表"), m_template.title);
    if (!path.isEmpty())
        saveAs(path);
}

void Designer::pageSetupDialog()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("页面设置"));
    auto *form = new QFormLayout(&dialog);
    auto *paper = new QComboBox(&dialog);
    paper->addItems({QStringLiteral("A3"), QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("B5"),
                     QStringLiteral("Letter"), QStringLiteral("Custom")});
    // The paper combo is not editable, so a stored paper name missing from the list does not
    // become the current text.
    paper->setCurrentText(m_template.page.paper);
    auto spin = [&](double v, double max) {
        auto *s = new QDoubleSpinBox(&dialog);
        s->setRange(0, max);
        s->setDecimals(1);
        s->setSuffix(QStringLiteral(" mm"));
        s->setValue(v);
        return s;
    };
    const PageSetup &p = m_template.page;
    QDoubleSpinBox *w = spin(p.size.width(), 2000), *h = spin(p.size.height(), 5000);
    auto *orientation = new QComboBox(&dialog);
    orientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    orientation->setCurrentIndex(p.landscape ? 1 : 0);
    QDoubleSpinBox *ml = spin(p.margins.left(), 200), *mt = spin(p.margins.top(), 200),
                   *mr = spin(p.margins.right(), 200), *mb = spin(p.margins.bottom(), 200);
    // Connected after the initial values are set, so opening the dialog does not overwrite a
    // stored size; a name without a known size leaves width and height as they are.
    connect(paper, &QComboBox::currentTextChanged, &dialog, [=](const QString &name) {
        if (const auto size = PageSetup::paperSize(name)) {
            w->setValue(size->width());
            h->setValue(size->height());
        }
    });
    form->addRow(QStringLiteral("纸张"), paper);
    form->addRow(QStringLiteral("宽度"), w);
    form->addRow(QStringLiteral("高度"), h);
    form->addRow(QStringLiteral("方向"), orientation);
    form->addRow(QStringLiteral("左边距"), ml);
    form->addRow(QStringLiteral("上边距"), mt);
    form->addRow(QStringLiteral("右边距"), mr);
    form->addRow(QStringLiteral("下边距"), mb);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PageSetup page;
    page.paper = paper->currentText();
    page.size = QSizeF(w->value(), h->value());
    page.landscape = orientation->currentIndex() == 1;
    page.margins = QMarginsF(ml->value(), mt->value(), mr->value(), mb->value());
    // Margins that leave no printable area are refused and the page set-up is left unchanged.
    if (page.printableRect().isEmpty()) {
        ShowError(QStringLiteral("页边距大于纸张"));
        return;
    }
    setPageSetup(page);
}

void Designer::closeEvent(QCloseEvent *event)
{
    // An unmodified template closes at once.
    if (!m_modified) {
        event->accept();
        if (m_closed)
            m_closed();
        return;
    }
    MessageRequest request;
    request.caption = QStringLiteral("提示");
    request.text = QStringLiteral("报表已修改，是否保存？");
    request.icon = MessageIcon::Question;
    request.buttons = MessageButtons::YesNoCancel;
    const MessageAnswer answer = services::messages().show(request);
    // Cancel, or Yes with a failed save, keeps the window open; No closes and drops the changes.
    if (answer == MessageAnswer::Cancel || (answer == MessageAnswer::Yes && !save())) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_closed)
        m_closed();
}

} // namespace report
