/*
 * Shows a data set in a table through a column-mapping proxy, with sort marks in the title row, an
 * optional footer row of texts or sums, frozen leading columns, a find dialog and export to a
 * spreadsheet workbook. GridColumnsModel maps the grid's columns to fields of a DataSetModel that
 * setDataSet builds per data set; the main view and the frozen overlay view share this proxy, one
 * selection model and one delegate. The footer caches column sums, is marked dirty whenever the
 * proxy resets or its rows or data change, and recomputes lazily when painted or asked. The
 * current row is kept in step both ways with the data set, with m_following stopping the feedback,
 * and title clicks build m_sortMarks, which can be handed to the data set as sort text.
 */
#include "platform/datagrid.h"

#include "platform/dataset.h"
#include "platform/datasetmodel.h"
#include "platform/datasetvalue.h"
#include "platform/services.h"
#include "platform/xlswriter.h"

#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtCore/QAbstractProxyModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QStyledItemDelegate>

#include <stdexcept>

namespace {
// Width in pixels of the ellipsis button drawn at the right edge of a cell; buttonRect reserves
// exactly this many pixels.
constexpr int ButtonWidth = 16;
// Painted on the corner button above the row numbers; it also sets the least width of the
// row-number column.
const QString CornerText = QStringLiteral("序号");
} // namespace

// ---------------------------------------------------------------- columns

// The grid's columns over the data set's model: each column names a field,
// so the grid's captions, order and read-only flags stay its own.
class GridColumnsModel : public QAbstractProxyModel
{
public:
    explicit GridColumnsModel(QObject *parent) : QAbstractProxyModel(parent) {}

    // When empty, remap maps every source column in order and captions come from field labels;
    // otherwise each entry is looked up by fieldName.
    QList<GridColumn> columns; // empty: every field of the data set
    // Grid-wide read-only flag, applied in flags on top of each column's own readOnly.
    bool readOnly = false;
    // For each proxy column, the source column it shows; rebuilt by remap inside every reset, so
    // columnCount always equals its size.
    std::vector<int> sourceColumns;

    // The static_cast holds because setSource is the only place in this file that sets the source,
    // and it takes a DataSetModel.
    DataSetModel *source() const { return static_cast<DataSetModel *>(sourceModel()); }

    void setSource(DataSetModel *model)
    {
        // Old connections are cut first so that signals of a replaced model no longer reach this
        // proxy.
        beginResetModel();
        if (sourceModel())
            disconnect(sourceModel(), nullptr, this, nullptr);
        QAbstractProxyModel::setSourceModel(model);
        if (model) {
            // Rows map one to one, so row signals are forwarded with the same numbers and an
            // invalid parent; a source reset is bracketed so that remap runs before endResetModel
            // and the columns follow the new fields.
            connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
            connect(model, &QAbstractItemModel::modelReset, this, [this] {
                remap();
                endResetModel();
            });
            connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
                    [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
            connect(model, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
            connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                    [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
            connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
            // Source columns need not map to a contiguous proxy range, so a change is widened to
            // every proxy column: a change of source cell (3,5) is sent as (3,0) to (3,n-1).
            connect(model, &QAbstractItemModel::dataChanged, this,
                    [this](const QModelIndex &tl, const QModelIndex &br, const QList<int> &roles) {
                        // With no proxy columns, columnCount() - 1 would be -1 and the
                        // bottom-right index invalid, so nothing is sent.
                        if (columnCount() > 0)
                            Q_EMIT dataChanged(index(tl.row(), 0), index(br.row(), columnCount() - 1), roles);
                    });
            connect(model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o, int, int) {
                if (columnCount() > 0)
                    Q_EMIT headerDataChanged(o, 0, columnCount() - 1);
            });
        }
        remap();
        endResetModel();
    }

    void setColumns(const QList<GridColumn> &c)
    {
        beginResetModel();
        columns = c;
        remap();
        endResetModel();
    }

    // Without explicit columns, the map is the identity over all source columns, or empty when
    // there is no source; with explicit columns there is one entry per GridColumn, holding
    // columnOf's result, or -1 when there is no source.
    void remap()
    {
        sourceColumns.clear();
        if (columns.isEmpty()) {
            for (int i = 0; source() && i < source()->columnCount(); ++i)
                sourceColumns.push_back(i);
            return;
        }
        for (const GridColumn &c : std::as_const(columns))
            sourceColumns.push_back(source() ? source()->columnOf(c.fieldName) : -1);
    }

    // The field behind a column, or null.
    Field *field(int column) const
    {
        // Out-of-range columns and a missing source give null rather than touching sourceColumns.
        if (!source() || column < 0 || column >= int(sourceColumns.size()))
            return nullptr;
        return source()->fieldAt(sourceColumns[size_t(column)]);
    }

    QString fieldName(int column) const
    {
        // With explicit columns the configured name is returned even when the data set has no such
        // field.
        if (!columns.isEmpty())
            return column >= 0 && column < columns.size() ? columns.at(column).fieldName : QString();
        const Field *f = field(column);
        return f ? f->name() : QString();
    }

    QModelIndex mapToSource(const QModelIndex &proxy) const override
    {
        // A column whose field was not found maps to an invalid index, so its data comes back
        // empty and flags falls back to enabled and selectable.
        if (!proxy.isValid() || !source() || proxy.column() >= int(sourceColumns.size()))
            return {};
        const int c = sourceColumns[size_t(proxy.column())];
        return c < 0 ? QModelIndex() : source()->index(proxy.row(), c);
    }

    QModelIndex mapFromSource(const QModelIndex &src) const override
    {
        if (!src.isValid())
            return {};
        // Linear scan: when two grid columns name the same field, the first one wins; source
        // columns the grid does not show give an invalid index.
        for (size_t i = 0; i < sourceColumns.size(); ++i)
            if (sourceColumns[i] == src.column())
                return index(src.row(), int(i));
        return {};
    }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override
    {
        // A flat table: any valid parent, or a row or column out of range, gives an invalid index.
        if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
            return {};
        return createIndex(row, column);
    }
    QModelIndex parent(const QModelIndex &) const override { return {}; }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !source() ? 0 : source()->rowCount();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(sourceColumns.size());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Vertical)
            return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        if (role != Qt::DisplayRole)
            return {};
        if (!columns.isEmpty())
            return section >= 0 && section < columns.size() ? columns.at(section).caption : QString();
        const Field *f = field(section);
        return f ? f->displayLabel() : QString();
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        const QModelIndex src = mapToSource(index);
        // The order matters: source flags first, then the column's and the grid's read-only flags
        // take Editable away, and only then do check-box columns turn whatever Editable is left
        // into UserCheckable, so a read-only check-box column shows its state but cannot be
        // toggled.
        Qt::ItemFlags f = src.isValid() ? source()->flags(src) : (Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        const GridColumn *c = column(index.column());
        if (c && c->readOnly)
            f &= ~Qt::ItemIsEditable;
        if (readOnly)
            f &= ~Qt::ItemIsEditable;
        if (c && c->checkBox) {
            if (f & Qt::ItemIsEditable)
                f |= Qt::ItemIsUserCheckable;
            f &= ~Qt::ItemIsEditable;
        }
        // ItemNeverHasChildren is added to every valid index, since the proxy is flat.
        return f | Qt::ItemNeverHasChildren;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const GridColumn *c = column(index.column());
        // A column's own background overrides whatever the source gives for that role.
        if (c && role == Qt::BackgroundRole && c->background.isValid())
            return c->background;
        if (c && c->checkBox) {
            // Check-box columns read the EditRole value as an integer: any non-zero value is
            // Checked; their display text is suppressed so only the box shows.
            if (role == Qt::CheckStateRole)
                return QAbstractProxyModel::data(index, Qt::EditRole).toLongLong() ? Qt::Checked : Qt::Unchecked;
            if (role == Qt::DisplayRole)
                return {};
        }
        return QAbstractProxyModel::data(index, role);
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        const GridColumn *c = column(index.column());
        if (c && c->checkBox && role == Qt::CheckStateRole)
            return QAbstractProxyModel::setData(index, value.toInt() == Qt::Checked ? 1 : 0, Qt::EditRole);
        return QAbstractProxyModel::setData(index, value, role);
    }

    const GridColumn *column(int index) const
    {
        // Null in automatic mode (no explicit columns) and for out-of-range indexes, so callers
        // must check it.
        return index >= 0 && index < columns.size() ? &columns.at(index) : nullptr;
    }
};

// ---------------------------------------------------------------- title row

class GridHeader : public QHeaderView
{
public:
    GridHeader(DataGrid *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {}

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override
    {
        // The normal section is painted first and the marks are drawn over its right end.
        QHeaderView::paintSection(painter, rect, logical);
        bool up = true;
        int order = 0;
        if (!m_grid->isMarked(logical, &up, &order))
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().buttonText());
        // The arrow sits 8 pixels in from the right edge: a triangle pointing up for ascending,
        // down for descending.
        const int cx = rect.right() - 8;
        const int cy = rect.center().y();
        QPolygon arrow;
        if (up)
            arrow << QPoint(cx - 4, cy + 2) << QPoint(cx + 4, cy + 2) << QPoint(cx, cy - 3);
        else
            arrow << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 3);
        painter->drawPolygon(arrow);
        // With more than one mark, the 1-based sort position is drawn small to the left of the
        // arrow, so the second mark shows "2".
        if (m_grid->m_sortMarks.size() > 1) {
            QFont f = painter->font();
            f.setPointSizeF(f.pointSizeF() * 0.75);
            painter->setFont(f);
            painter->setPen(palette().buttonText().color());
            painter->drawText(QRect(rect.right() - 20, rect.top(), 10, rect.height()), Qt::AlignCenter,
                              QString::number(order + 1));
        }
        painter->restore();
    }

private:
    DataGrid *m_grid;
};

// ---------------------------------------------------------------- footer row

class GridFooter : public QWidget
{
public:
    explicit GridFooter(DataGrid *grid) : QWidget(grid), m_grid(grid) {}

    // Set by the grid's model-change connections and by setFooterSum; cleared only by recompute.
    bool dirty = true;
    std::vector<Decimal> sums; // per column, valid when not dirty

    // Sums are read from every record of the data set, not from proxy rows; the vector has one
    // zero per proxy column, and only explicit columns with a Sum footer and a found field get a
    // real total; an inactive or missing data set leaves all zeros.
    void recompute()
    {
        const GridColumnsModel *m = m_grid->m_columns;
        sums.assign(size_t(m->columnCount()), Decimal());
        DataSet *ds = m_grid->dataSet();
        if (ds && ds->isActive()) {
            for (int c = 0; c < m->columns.size(); ++c) {
                if (m->columns.at(c).footer != GridColumn::Footer::Sum)
                    continue;
                const Field *f = m->field(c);
                if (!f)
                    continue;
                Decimal sum;
                for (int r = 0; r < ds->recordCount(); ++r)
                    sum += datasetvalue::toDecimal(ds->value(r, f->index()));
                sums[size_t(c)] = sum;
            }
        }
        dirty = false;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Recomputing here means many changes between two paints cost one pass over the data.
        if (dirty)
            recompute();
        QPainter p(this);
        const QColor line = palette().mid().color();
        p.fillRect(rect(), palette().button());
        p.setPen(line);
        p.drawLine(0, 0, width(), 0);
        QHeaderView *header = m_grid->horizontalHeader();
        // The footer is a sibling of the viewport, so this offset turns section viewport positions
        // into footer coordinates.
        const int offset = m_grid->viewport()->x() - x();
        int frozenRight = offset;
        auto cell = [&](int logical, int left) {
            const QRect r(left, 0, header->sectionSize(logical), height());
            p.fillRect(r.adjusted(0, 1, 0, 0), palette().button());
            p.setPen(line);
            p.drawLine(r.topRight(), r.bottomRight());
            const GridColumn c = m_grid->gridColumn(logical);
            const Qt::Alignment align = c.footer == GridColumn::Footer::Sum ? (Qt::AlignRight | Qt::AlignVCenter)
                                                                             : Qt::AlignCenter;
            p.setPen(palette().buttonText().color());
            p.drawText(r.adjusted(3, 0, -3, 0), int(align), m_grid->footerText(logical));
        };
        const QList<int> order = m_grid->visibleColumnsInOrder();
        const int frozen = int(std::min<qsizetype>(m_grid->m_frozenCount, order.size()));
        // Scrolling columns are drawn at their scrolled positions first; the frozen ones are then
        // drawn over them side by side from the left edge, matching the frozen overlay view.
        for (int i = frozen; i < order.size(); ++i)
            cell(order.at(i), offset + header->sectionViewportPosition(order.at(i)));
        for (int i = 0; i < frozen; ++i) {
            cell(order.at(i), frozenRight);
            frozenRight += header->sectionSize(order.at(i));
        }
        // Under the row numbers: cells scrolled out to the left must not show.
        p.fillRect(QRect(0, 1, offset, height() - 1), palette().button());
    }

private:
    DataGrid *m_grid;
};

// ---------------------------------------------------------------- cells

class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The cell is painted normally and the button is drawn over its right end.
        QStyledItemDelegate::paint(painter, option, index);
        if (!hasButton(index))
            return;
        QStyleOptionButton b;
        b.rect = buttonRect(option.rect);
        b.text = QStringLiteral("…");
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        m_grid->style()->drawControl(QStyle::CE_PushButton, &b, painter);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // A left release inside the button emits editButtonClicked with the column's field name
        // and consumes the event, so no editor opens from that click.
        if (event->type() == QEvent::MouseButtonRelease && hasButton(index)) {
            const auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::LeftButton && buttonRect(option.rect).contains(me->position().toPoint())) {
                Q_EMIT m_grid->editButtonClicked(m_grid->gridColumn(index.column()).fieldName);
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const GridColumn c = m_grid->gridColumn(index.column());
        // Only PickList columns get the combo box; it is editable, so text outside the list can
        // also be typed.
        if (c.button != GridColumn::Button::PickList)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems(c.pickList);
        return box;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The combo starts from the cell's display text and writes back whatever text it holds.
        if (auto *box = qobject_cast<QComboBox *>(editor))
            box->setCurrentText(index.data(Qt::DisplayRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor))
            model->setData(index, box->currentText());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // The button shows only in explicit Ellipsis columns, only on the current row and only while
    // the grid is not read-only; editorEvent and paint both use this test.
    bool hasButton(const QModelIndex &index) const
    {
        const GridColumn *c = m_grid->m_columns->column(index.column());
        return c && c->button == GridColumn::Button::Ellipsis && index.row() == m_grid->currentIndex().row()
            && !m_grid->isReadOnly();
    }
    // The rightmost ButtonWidth pixels of the cell: a cell whose right edge is x = 199 gets a
    // button from x = 184 to x = 199.
    static QRect buttonRect(const QRect &cell)
    {
        return QRect(cell.right() - ButtonWidth + 1, cell.top(), ButtonWidth, cell.height());
    }

    DataGrid *m_grid;
};

// ---------------------------------------------------------------- find dialog

namespace {

class GridFindDialog : public QDialog
{
public:
    explicit GridFindDialog(DataGrid *grid) : QDialog(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("GridFindDialog"));
        setWindowTitle(QStringLiteral("查找"));
        // The dialog deletes itself when closed, so showFindDialog can create a new one each time.
        setAttribute(Qt::WA_DeleteOnClose);
        auto *text = new QLineEdit(this);
        text->setObjectName(QStringLiteral("edtFindText"));
        auto *column = new QComboBox(this);
        column->setObjectName(QStringLiteral("cmbFindColumn"));
        // The entry with data -1 means every visible column; the others carry logical column
        // indexes in the display order at the time the dialog opens.
        column->addItem(QStringLiteral("所有列"), -1);
        for (int c : grid->visibleColumnsInOrder())
            column->addItem(grid->gridColumn(c).caption, c);
        auto *whole = new QCheckBox(QStringLiteral("整个单元格匹配"), this);
        whole->setObjectName(QStringLiteral("chkWholeCell"));
        auto *cases = new QCheckBox(QStringLiteral("区分大小写"), this);
        cases->setObjectName(QStringLiteral("chkCaseSensitive"));
        auto *next = new QPushButton(QStringLiteral("查找下一个"), this);
        next->setObjectName(QStringLiteral("btnFindNext"));
        next->setDefault(true);
        auto *close = new QPushButton(QStringLiteral("关闭"), this);
        close->setObjectName(QStringLiteral("btnClose"));

        auto *layout = new QGridLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("查找内容："), this), 0, 0);
        layout->addWidget(text, 0, 1);
        layout->addWidget(next, 0, 2);
        layout->addWidget(new QLabel(QStringLiteral("查找范围："), this), 1, 0);
        layout->addWidget(column, 1, 1);
        layout->addWidget(close, 1, 2);
        layout->addWidget(whole, 2, 1);
        layout->addWidget(cases, 3, 1);

        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        connect(next, &QPushButton::clicked, this, [=, this] {
            // Empty text is ignored; a failed search shows a hint and leaves the current cell
            // where it was.
            if (text->text().isEmpty())
                return;
            if (!m_grid->findNext(text->text(), column->currentData().toInt(), whole->isChecked(), cases->isChecked()))
                ShowHint(QStringLiteral("没有找到“%1”").arg(text->text()));
        });
    }

private:
    DataGrid *m_grid;
};

} // namespace

// ---------------------------------------------------------------- the grid

DataGrid::DataGrid(QWidget *parent) : QTableView(parent)
{
    m_columns = new GridColumnsModel(this);
    m_header = new GridHeader(this);
    setHorizontalHeader(m_header);
    m_header->setSectionsClickable(true);
    m_header->setSectionsMovable(true);
    m_header->setHighlightSections(false);
    // Titles mark sorting; they do not select columns.
    disconnect(m_header, SIGNAL(sectionPressed(int)), this, SLOT(selectColumn(int)));
    disconnect(m_header, SIGNAL(sectionEntered(int)), this, SLOT(_q_selectColumn(int)));
    // Ctrl held during the click adds to the sort marks instead of replacing them; the frozen
    // view's titles are wired the same way.
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int logical) {
        clickTitle(logical, QApplication::keyboardModifiers() & Qt::ControlModifier);
    });
    QTableView::setModel(m_columns);
    setItemDelegate(new GridDelegate(this));

    // The row height is shared by the main view and the frozen view so that their rows line up.
    const int rowHeight = fontMetrics().height() + 4;
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setHighlightSections(false);
    setWordWrap(false);

    // The corner button is the table's direct child button; the filter replaces its painting in
    // eventFilter.
    if (auto *corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
        corner->installEventFilter(this);

    m_frozen = new QTableView(this);
    // The frozen view shares the proxy, the selection model and the delegate, so selection,
    // current cell and editors agree across both views.
    m_frozen->setModel(m_columns);
    m_frozen->setSelectionModel(selectionModel());
    m_frozen->setItemDelegate(itemDelegate());
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_frozen->horizontalHeader()->setSectionsMovable(false);
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->horizontalHeader()->setHighlightSections(false);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setFrameStyle(QFrame::NoFrame);
    m_frozen->setWordWrap(false);
    m_frozen->hide();
    // The frozen view lies over the left part of the viewport; it has no scroll bars of its own
    // and follows the main vertical bar.
    viewport()->stackUnder(m_frozen);
    // The two bars are linked both ways; QAbstractSlider::setValue does not emit when the value is
    // unchanged, so the pair settles after one round.
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        clickTitle(logical, QApplication::keyboardModifiers() & Qt::ControlModifier);
    });

    m_footer = new GridFooter(this);
    m_footer->hide();

    // A resized title keeps the frozen copy the same width, re-places the overlay and repaints the
    // footer cells.
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        m_frozen->setColumnWidth(logical, size);
        layoutFrozen();
        m_footer->update();
    });
    connect(m_header, &QHeaderView::sectionMoved, this, [this] {
        syncFrozenColumns();
        m_footer->update();
    });
    connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, m_footer, qOverload<>(&QWidget::update));
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &DataGrid::onCurrentChanged);

    // Any change that can alter totals marks the footer dirty; the sums are recomputed on the next
    // paint.
    auto footerDirty = [this] {
        m_footer->dirty = true;
        m_footer->update();
    };
    connect(m_columns, &QAbstractItemModel::modelReset, this, footerDirty);
    connect(m_columns, &QAbstractItemModel::rowsInserted, this, footerDirty);
    connect(m_columns, &QAbstractItemModel::rowsRemoved, this, footerDirty);
    connect(m_columns, &QAbstractItemModel::dataChanged, this, footerDirty);
    // A reset drops the current index, so column settings are reapplied and the view is moved back
    // to the data set's current row.
    connect(m_columns, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        if (m_source)
            followDataSetRow(m_source->currentRow());
    });
}

DataGrid::~DataGrid()
{
    // The proxy must let go of the model before it goes.
    m_columns->setSource(nullptr);
}

void DataGrid::setDataSet(DataSet *dataSet)
{
    // The old model is kept alive until the proxy has switched to the new one, and is destroyed
    // when this function returns; a null data set leaves m_source null and the grid empty.
    std::unique_ptr<DataSetModel> old = std::move(m_source);
    if (dataSet) {
        m_source = std::make_unique<DataSetModel>(*dataSet);
        // Errors the model reports are shown with ShowError.
        m_source->onError = [](const QString &message) { ShowError(message); };
        connect(m_source.get(), &DataSetModel::currentRowChanged, this, &DataGrid::followDataSetRow);
    }
    m_columns->setSource(m_source.get());
}

DataSet *DataGrid::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    m_columns->setColumns(columns);
    // Every title is moved back to its logical place, undoing any reordering by the user.
    for (int i = 0; i < m_header->count(); ++i) {
        const int visual = m_header->visualIndex(i);
        if (visual != i)
            m_header->moveSection(visual, i);
    }
    // Marks whose field is no longer a column are dropped.
    m_sortMarks.removeIf([&](const auto &mark) { return columnOfField(mark.first) < 0; });
    applyColumns();
}

void DataGrid::applyColumns()
{
    const QList<GridColumn> &cols = m_columns->columns;
    for (int i = 0; i < m_columns->columnCount(); ++i) {
        // Explicit columns use their settings; in automatic mode gridColumn derives them from the
        // field; a width of 0 or less gives 90 pixels.
        const GridColumn c = i < cols.size() ? cols.at(i) : gridColumn(i);
        setColumnWidth(i, c.width > 0 ? c.width : 90);
        setColumnHidden(i, !c.visible);
    }
    syncFrozenColumns();
    // Called again so the row-number width fits the current row count.
    setRowNumbersVisible(!verticalHeader()->isHidden());
}

int DataGrid::gridColumnCount() const
{
    return m_columns->columnCount();
}

GridColumn DataGrid::gridColumn(int index) const
{
    GridColumn c;
    // Out-of-range indexes give a default GridColumn.
    if (index < 0 || index >= m_columns->columnCount())
        return c;
    if (!m_columns->columns.isEmpty()) {
        c = m_columns->columns.at(index);
    } else if (const Field *f = m_columns->field(index)) {
        c.fieldName = f->name();
        c.caption = f->displayLabel();
        c.readOnly = f->isReadOnly();
        if (f->displayWidth() > 0)
            c.width = f->displayWidth();
    }
    // Visibility and width come from the view, so a visible column reports its current, possibly
    // user-changed width.
    c.visible = !isColumnHidden(index);
    if (c.visible)
        c.width = columnWidth(index);
    return c;
}

QList<int> DataGrid::displayOrder() const
{
    // Logical indexes by visual position, hidden columns included.
    QList<int> order;
    for (int v = 0; v < m_header->count(); ++v)
        order << m_header->logicalIndex(v);
    return order;
}

QList<int> DataGrid::visibleColumnsInOrder() const
{
    QList<int> order = displayOrder();
    order.removeIf([this](int c) { return isColumnHidden(c); });
    return order;
}

int DataGrid::columnOfField(const QString &fieldName) const
{
    // Field names are compared without regard to case; the first match wins, -1 when none does.
    for (int i = 0; i < m_columns->columnCount(); ++i)
        if (m_columns->fieldName(i).compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DataGrid::setColumnTag(int index, int tag)
{
    // Only explicit columns can be changed; in automatic mode this does nothing, and no model
    // signal is sent.
    if (index >= 0 && index < m_columns->columns.size())
        m_columns->columns[index].tag = tag;
}

void DataGrid::setColumnReadOnly(int index, bool readOnly)
{
    if (index >= 0 && index < m_columns->columns.size())
        m_columns->columns[index].readOnly = readOnly;
}

void DataGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_columns->readOnly = readOnly;
    viewport()->update();
}

bool DataGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Blocking here stops every edit trigger, not only the flags the proxy reports.
    if (m_readOnly)
        return false;
    return QTableView::edit(index, trigger, event);
}

// ---------------------------------------------------------------- current row

void DataGrid::followDataSetRow(int row)
{
    // m_following stops the re-entry that setCurrentIndex would cause through onCurrentChanged;
    // rows out of the proxy's range are ignored.
    if (m_following || row < 0 || row >= m_columns->rowCount())
        return;
    m_following = true;
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    // The current column is kept unless invalid or hidden; then the first visible column is used,
    // so with column 2 hidden and visible order [4, 0, 1], column 4 is taken.
    if (column < 0 || isColumnHidden(column)) {
        const QList<int> visible = visibleColumnsInOrder();
        column = visible.isEmpty() ? 0 : visible.first();
    }
    const QModelIndex target = m_columns->index(row, column);
    if (target != currentIndex()) {
        // With row selection the whole row is selected as well.
        const auto rows = selectionBehavior() == SelectRows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate;
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | rows);
    }
    m_following = false;
}

void DataGrid::onCurrentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Only row changes are passed to the data set; moving within a row does not touch it.
    if (m_following || !m_source || !current.isValid() || current.row() == previous.row())
        return;
    // When the data set refuses the move, the view is put back on the data set's row on the next
    // event-loop turn, after the current selection change has finished.
    if (!m_source->setCurrentRow(current.row()))
        QTimer::singleShot(0, this, [this] { followDataSetRow(m_source ? m_source->currentRow() : -1); });
}

// ---------------------------------------------------------------- sort marks

bool DataGrid::isMarked(int index, bool *up, int *order) const
{
    const QString name = m_columns->fieldName(index);
    for (int i = 0; i < m_sortMarks.size(); ++i) {
        // Marks match columns by field name without regard to case; order is the mark's position
        // in m_sortMarks.
        if (m_sortMarks.at(i).first.compare(name, Qt::CaseInsensitive) == 0) {
            if (up)
                *up = m_sortMarks.at(i).second;
            if (order)
                *order = i;
            return true;
        }
    }
    return false;
}

void DataGrid::clickTitle(int index, bool ctrl)
{
    // Columns whose titleButton is false and columns without a field name ignore clicks.
    if (index < 0 || index >= m_columns->columnCount() || !gridColumn(index).titleButton)
        return;
    const QString name = m_columns->fieldName(index);
    if (name.isEmpty())
        return;
    bool up = true;
    int order = -1;
    const bool marked = isMarked(index, &up, &order);
    // A plain click on the only mark flips it ascending to descending, and on a descending one
    // clears the sort; a plain click on any other title, or with several marks, leaves a single
    // ascending mark. With Ctrl, [(A, asc)] then clicking B gives [(A, asc), (B, asc)]; clicking B
    // again makes it descending, and again removes it.
    QList<QPair<QString, bool>> marks = ctrl ? m_sortMarks : QList<QPair<QString, bool>>();
    if (!marked || (!ctrl && m_sortMarks.size() > 1)) {
        if (marked && ctrl)
            marks.removeAt(order);
        marks.append({name, true});
    } else if (up) {
        if (ctrl)
            marks[order].second = false;
        else
            marks = {{name, false}};
    } else if (ctrl) {
        marks.removeAt(order);
    }
    setSortMarks(marks);
}

void DataGrid::setSortMarks(const QList<QPair<QString, bool>> &marks)
{
    m_sortMarks = marks;
    sortMarksChanged();
}

void DataGrid::sortMarksChanged()
{
    m_header->viewport()->update();
    m_frozen->horizontalHeader()->viewport()->update();
    DataSet *ds = dataSet();
    // The data set is re-sorted only when the grid is set to sort it and the data set is active;
    // the signal is emitted either way.
    if (m_sortsDataSet && ds && ds->isActive())
        ds->setSort(sortText());
    Q_EMIT sortMarkingChanged();
}

QString DataGrid::sortText() const
{
    // Marks [(Qty, true), (Date, false)] give "Qty ASC,Date DESC", with field names as stored.
    QStringList parts;
    for (const auto &mark : m_sortMarks)
        parts << mark.first + (mark.second ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    return parts.join(u',');
}

// ---------------------------------------------------------------- footer

void DataGrid::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
    // Called so that the scroll range and the footer's place follow the new visibility.
    updateGeometries();
}

bool DataGrid::isFooterVisible() const
{
    return !m_footer->isHidden();
}

void DataGrid::setFooterText(const QString &fieldName, const QString &text)
{
    const int c = columnOfField(fieldName);
    // Footers can only be set on explicit columns whose field name is found.
    if (c < 0 || c >= m_columns->columns.size())
        return;
    m_columns->columns[c].footer = GridColumn::Footer::Text;
    m_columns->columns[c].footerText = text;
    m_footer->update();
}

void DataGrid::setFooterSum(const QString &fieldName)
{
    const int c = columnOfField(fieldName);
    if (c < 0 || c >= m_columns->columns.size())
        return;
    m_columns->columns[c].footer = GridColumn::Footer::Sum;
    // The sum is computed on the next paint or query.
    m_footer->dirty = true;
    m_footer->update();
}

void DataGrid::clearFooter()
{
    // Sums are not marked dirty here; they are unused until setFooterSum is called again, which
    // marks them.
    for (GridColumn &c : m_columns->columns)
        c.footer = GridColumn::Footer::None;
    m_footer->update();
}

QString DataGrid::footerText(int index) const
{
    if (index < 0 || index >= m_columns->columns.size())
        return {};
    const GridColumn &c = m_columns->columns.at(index);
    if (c.footer == GridColumn::Footer::Text)
        return c.footerText;
    if (c.footer != GridColumn::Footer::Sum)
        return {};
    // Totals are computed on demand, so a sum can be read while the footer is hidden.
    if (m_footer->dirty)
        m_footer->recompute();
    const Decimal sum = m_footer->sums[size_t(index)];
    const Field *f = m_columns->field(index);
    // The field's display format is used when the field exists, plain decimal text otherwise.
    return f ? f->displayText(QVariant::fromValue(sum)) : sum.toPlainString();
}

Decimal DataGrid::footerSum(const QString &fieldName) const
{
    const int c = columnOfField(fieldName);
    // Columns without a Sum footer give a default Decimal.
    if (c < 0 || c >= m_columns->columns.size() || m_columns->columns.at(c).footer != GridColumn::Footer::Sum)
        return {};
    if (m_footer->dirty)
        m_footer->recompute();
    return m_footer->sums[size_t(c)];
}

int DataGrid::footerHeight() const
{
    // One row height plus 2 pixels, or 0 when hidden, so layout code can subtract it
    // unconditionally.
    return m_footer->isHidden() ? 0 : verticalHeader()->defaultSectionSize() + 2;
}

void DataGrid::layoutFooter()
{
    if (m_footer->isHidden())
        return;
    const QRect vp = viewport()->geometry();
    const int h = footerHeight();
    // The footer covers the bottom h pixels of the viewport, spanning from the frame's left edge
    // across the row-number column, and is raised over the viewport.
    m_footer->setGeometry(frameWidth(), vp.bottom() + 1 - h, vp.right() + 1 - frameWidth(), h);
    m_footer->raise();
}

// The footer covers the viewport's last pixels: the scroll range grows so
// that the last rows can come out from under it.
void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // The guard covers calls made before the constructor has created the footer.
    if (!m_footer)
        return;
    if (!m_footer->isHidden() && m_columns->rowCount() > 0) {
        // The extra rows are the footer height rounded up to whole rows: with 20-pixel rows and a
        // 22-pixel footer, (22 + 19) / 20 = 2 rows, capped at the last row index; the bar's values
        // are treated as rows.
        const int extra = (footerHeight() + verticalHeader()->defaultSectionSize() - 1)
            / verticalHeader()->defaultSectionSize();
        QScrollBar *bar = verticalScrollBar();
        bar->setRange(bar->minimum(), std::min(bar->maximum() + extra, m_columns->rowCount() - 1));
    }
    layoutFooter();
    layoutFrozen();
}

void DataGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
    if (!index.isValid() || m_footer->isHidden())
        return;
    // After the normal scroll, a cell whose bottom lies under the footer scrolls down by whole
    // rows: a 300-pixel viewport with a 22-pixel footer and a cell bottom at 295 hides 17 pixels,
    // so one row.
    const int hidden = visualRect(index).bottom() - (viewport()->height() - footerHeight());
    if (hidden > 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value()
                                      + (hidden + verticalHeader()->defaultSectionSize() - 1)
                                          / verticalHeader()->defaultSectionSize());
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Both overlays are placed by hand, so each resize must place them again.
    layoutFooter();
    layoutFrozen();
}

// ---------------------------------------------------------------- frozen columns

void DataGrid::setFrozenColumns(int count)
{
    // Negative counts become 0, which hides the frozen view.
    m_frozenCount = std::max(0, count);
    syncFrozenColumns();
}

void DataGrid::syncFrozenColumns()
{
    // m_frozen is null until the constructor creates it.
    if (!m_frozen)
        return;
    // The frozen columns are the first N visible columns in display order, so hidden or moved
    // columns shift which ones stay fixed.
    const QList<int> order = visibleColumnsInOrder();
    const int frozen = int(std::min<qsizetype>(m_frozenCount, order.size()));
    if (frozen == 0) {
        m_frozen->hide();
        return;
    }
    QHeaderView *fh = m_frozen->horizontalHeader();
    for (int c = 0; c < m_columns->columnCount(); ++c) {
        const int at = int(order.indexOf(c));
        // The overlay hides every column outside the frozen ones, copies all widths and moves its
        // sections into the same order as the main view.
        m_frozen->setColumnHidden(c, at < 0 || at >= frozen);
        m_frozen->setColumnWidth(c, columnWidth(c));
    }
    for (int i = 0; i < frozen; ++i) {
        const int visual = fh->visualIndex(order.at(i));
        if (visual != i)
            fh->moveSection(visual, i);
    }
    // Palettes, edit triggers and selection behaviour are copied so the overlay looks and edits
    // like the cells it covers.
    m_frozen->setPalette(palette());
    fh->setPalette(m_header->palette());
    m_frozen->setEditTriggers(editTriggers());
    m_frozen->setSelectionBehavior(selectionBehavior());
    m_frozen->show();
    layoutFrozen();
}

void DataGrid::layoutFrozen()
{
    if (!m_frozen || m_frozen->isHidden())
        return;
    int width = 0;
    const QList<int> order = visibleColumnsInOrder();
    // The overlay is exactly as wide as the frozen columns.
    for (int i = 0; i < std::min<qsizetype>(m_frozenCount, order.size()); ++i)
        width += columnWidth(order.at(i));
    // It starts right of the frame and the row numbers, and its height spans the title row and
    // viewport minus the footer, so the footer stays uncovered.
    const int left = frameWidth() + (verticalHeader()->isHidden() ? 0 : verticalHeader()->width());
    m_frozen->horizontalHeader()->setFixedHeight(m_header->height());
    m_frozen->setGeometry(left, frameWidth(), width, viewport()->height() + m_header->height() - footerHeight());
    // The overlay's own range comes from its geometry, so the main bar's range is copied for the
    // two to match row for row.
    m_frozen->verticalScrollBar()->setRange(verticalScrollBar()->minimum(), verticalScrollBar()->maximum());
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

// ---------------------------------------------------------------- look

void DataGrid::setRowNumbersVisible(bool visible)
{
    verticalHeader()->setVisible(visible);
    if (visible) {
        // The width fits the wider of the corner text and as many zeros as the row count has
        // digits, plus 10 pixels: 1234 rows measure "0000"; it is only computed when showing.
        const int digits = int(QString::number(std::max(1, m_columns->rowCount())).size());
        verticalHeader()->setFixedWidth(std::max(fontMetrics().horizontalAdvance(CornerText),
                                                 fontMetrics().horizontalAdvance(QString(digits, u'0')))
                                        + 10);
    }
}

void DataGrid::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    // Title text is set to white on the chosen color; the same palette goes to both title rows,
    // the row numbers and the corner button.
    QPalette pal = m_header->palette();
    pal.setColor(QPalette::Button, color);
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::ButtonText, Qt::white);
    for (QWidget *w : {static_cast<QWidget *>(m_header), static_cast<QWidget *>(verticalHeader()),
                       static_cast<QWidget *>(m_frozen->horizontalHeader())})
        w->setPalette(pal);
    if (auto *corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
        corner->setPalette(pal);
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    auto *corner = qobject_cast<QAbstractButton *>(watched);
    // The corner is drawn as a single header section with the corner text; returning true keeps
    // the default painting from drawing over it.
    if (corner && event->type() == QEvent::Paint) {
        QStyleOptionHeader opt;
        opt.initFrom(corner);
        opt.rect = corner->rect();
        opt.position = QStyleOptionHeader::OnlyOneSection;
        opt.text = CornerText;
        opt.textAlignment = Qt::AlignCenter;
        QPainter painter(corner);
        corner->style()->drawControl(QStyle::CE_Header, &opt, &painter, corner);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

// ---------------------------------------------------------------- keys and editing

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The Find shortcut opens the find dialog even while another key action could apply.
    if (event->matches(QKeySequence::Find)) {
        showFindDialog();
        return;
    }
    // Ctrl+Enter in an Ellipsis column acts like a click on its button, unless the grid is
    // read-only.
    if (enter && (event->modifiers() & Qt::ControlModifier) && currentIndex().isValid()
        && gridColumn(currentIndex().column()).button == GridColumn::Button::Ellipsis && !m_readOnly) {
        Q_EMIT editButtonClicked(gridColumn(currentIndex().column()).fieldName);
        return;
    }
    // With Enter acting like Tab and no editor open, Enter moves to the next cell instead of
    // starting an edit.
    if (enter && m_enterLikeTab && state() != EditingState) {
        const QModelIndex next = moveCursor(MoveNext, event->modifiers());
        if (next.isValid())
            setCurrentIndex(next);
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (!m_enterLikeTab || hint != QAbstractItemDelegate::SubmitModelCache) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    // Enter ends the edit and moves on like Tab.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
    if (next.isValid())
        setCurrentIndex(next);
}

// ---------------------------------------------------------------- find

bool DataGrid::findNext(const QString &text, int column, bool wholeCell, bool caseSensitive)
{
    // A given column is searched alone, even when hidden; -1 searches the visible columns in
    // display order.
    const QList<int> columns = column >= 0 ? QList<int>{column} : visibleColumnsInOrder();
    const int rows = m_columns->rowCount();
    if (columns.isEmpty() || rows == 0 || text.isEmpty())
        return false;
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QModelIndex cur = currentIndex();
    // The search starts after the current cell and runs row by row, wrapping to row 0, for rows ×
    // columns steps, so the current cell is checked last: with 3 rows, columns [0, 2] and current
    // cell (1, 2), the order is (2,0), (2,2), (0,0), (0,2), (1,0), (1,2).
    int row = cur.isValid() ? cur.row() : 0;
    // When the current column is not among the searched ones, indexOf gives -1 and the search
    // starts at the first searched column of the current row.
    int at = cur.isValid() ? int(columns.indexOf(cur.column())) : -1;
    const qint64 cells = qint64(rows) * columns.size();
    for (qint64 step = 0; step < cells; ++step) {
        if (++at >= columns.size()) {
            at = 0;
            row = (row + 1) % rows;
        }
        const QModelIndex idx = m_columns->index(row, columns.at(at));
        const QString shown = idx.data(Qt::DisplayRole).toString();
        // Matching uses the display text, so formatted values are searched as shown.
        if (wholeCell ? shown.compare(text, cs) == 0 : shown.contains(text, cs)) {
            setCurrentIndex(idx);
            scrollTo(idx);
            return true;
        }
    }
    return false;
}

void DataGrid::showFindDialog()
{
    auto *dialog = new GridFindDialog(this);
    // open shows the dialog window-modal and returns at once; the dialog deletes itself on close.
    dialog->open();
}

// ---------------------------------------------------------------- export

void DataGrid::exportToXls(const QString &fileName) const
{
    // Only visible columns are written, in display order, with their on-screen widths and
    // captions.
    const QList<int> columns = visibleColumnsInOrder();
    QList<int> widths;
    QStringList titles;
    for (int c : columns) {
        widths << columnWidth(c);
        titles << gridColumn(c).caption;
    }
    XlsWorkbook book;
    // Each sheet holds the title row plus data rows up to MaxRows; when one fills, newSheet starts
    // "Sheet2", "Sheet3" and so on, each with the titles repeated in row 0.
    int sheetRow = XlsWorkbook::MaxRows;
    auto newSheet = [&] {
        book.addSheet(QStringLiteral("Sheet%1").arg(book.sheetCount() + 1), widths);
        for (int i = 0; i < titles.size(); ++i)
            book.setText(0, i, titles.at(i));
        sheetRow = 1;
    };
    newSheet();
    DataSet *ds = dataSet();
    // Records are read straight from the data set in record order; an inactive data set gives a
    // workbook with titles only.
    const int rows = ds && ds->isActive() ? ds->recordCount() : 0;
    for (int r = 0; r < rows; ++r) {
        if (sheetRow == XlsWorkbook::MaxRows)
            newSheet();
        for (int i = 0; i < columns.size(); ++i) {
            const Field *f = m_columns->field(columns.at(i));
            if (!f)
                continue;
            const QVariant v = ds->value(r, f->index());
            // Null values and columns without a field are left as empty cells.
            if (v.isNull())
                continue;
            // Numbers are written as numeric cells; every other value as the field's display text.
            if (datasetvalue::classOf(v) == datasetvalue::Class::Number)
                book.setNumber(sheetRow, i, datasetvalue::toNumber(v).toDouble());
            else
                book.setText(sheetRow, i, f->displayText(v));
        }
        ++sheetRow;
    }
    QFile file(fileName);
    // Failing to open the file throws std::runtime_error carrying the file name and the system's
    // reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(QString(QStringLiteral("无法写入文件 ") + fileName + QStringLiteral("：")
                                         + file.errorString())
                                     .toStdString());
    book.save(file);
}
