/*
 * Batch picker dialog. The caller sets the warehouse, goods and an optional batch. IniForm resets
 * the result fields and lists the matching batches through LotListQuery, and the query button
 * lists them again with the typed filters. Confirming by button, double-click or Enter in the grid
 * copies the current row's batch, date and validity days into the result fields and sets
 * BlnSelect. pickLotNo wraps all this for the picker service.
 */
#include "basedata/frmselectlotno.h"

#include "app/dmfm.h"
#include "framework/formparts.h"
#include "platform/datagrid.h"

#include <QtGui/QIntValidator>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmSelectLotNo::TfrmSelectLotNo(QWidget *owner) : TfrmRootDialog(QStringLiteral("frmSelectLotNo"), owner)
{
    setWindowTitle(QStringLiteral("批号选择"));
    resize(560, 380);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    const auto edit = [&](const QString &label, const char *name) {
        top->addWidget(new QLabel(label, this));
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        top->addWidget(e);
        return e;
    };
    edtLotNo = edit(QStringLiteral("批号"), "edtLotNo");
    edtValiDay = edit(QStringLiteral("有效期"), "edtValiDay");
    // Validity must be a whole number from 0 to 999999; the date edits have no validator and are
    // passed on as typed.
    edtValiDay->setValidator(new QIntValidator(0, 999999, edtValiDay));
    edtBeginDate = edit(QStringLiteral("生产/采购日期"), "edtBeginDate");
    edtEndDate = edit(QStringLiteral("至"), "edtEndDate");
    btQuery = makeButton(QStringLiteral("查询"), "btQuery", this);
    top->addWidget(btQuery);
    layout->addLayout(top);

    dbgSelect = new DataGrid(this);
    dbgSelect->setObjectName(QStringLiteral("dbgSelect"));
    dbgSelect->setReadOnly(true);
    dbgSelect->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgSelect->setDataSet(&dtsSelect);
    const struct
    {
        const char *field;
        const char16_t *caption;
        int width;
    } columns[] = {{"LotNo", u"批号", 120}, {"InDate", u"生产/采购日期", 100}, {"ValiDay", u"有效期", 60},
                   {"Quantity", u"数量", 80}, {"StoreName", u"仓库", 100}};
    QList<GridColumn> gridColumns;
    for (const auto &c : columns) {
        GridColumn g;
        g.fieldName = QString::fromLatin1(c.field);
        g.caption = QString::fromUtf16(c.caption);
        g.width = c.width;
        // Both the grid and its columns are read-only, because the grid serves only for choosing a
        // row.
        g.readOnly = true;
        gridColumns << g;
    }
    dbgSelect->setColumns(gridColumns);
    layout->addWidget(dbgSelect, 1);

    btOK = makeButton(QStringLiteral("确定[Enter]"), "btOK", this);
    btCancel = makeButton(QStringLiteral("取消[Esc]"), "btCancel", this);
    layout->addLayout(buttonRow({btOK, btCancel}));

    connect(btQuery, &QPushButton::clicked, this, &TfrmSelectLotNo::btQueryClick);
    connect(btOK, &QPushButton::clicked, this, &TfrmSelectLotNo::btOKClick);
    // A double-click confirms the current row in the same way as OK.
    connect(dbgSelect, &QAbstractItemView::doubleClicked, this, &TfrmSelectLotNo::btOKClick);
    connect(btCancel, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmSelectLotNo::openList(const LotQuery &query)
{
    const LotListSql q = LotListQuery(query);
    dtsSelect.close();
    dtsSelect.open(sharedConnection(), q.sql, q.params);
}

void TfrmSelectLotNo::IniForm()
{
    TfrmRootDialog::IniForm();
    // The results are reset on each opening, so a reused dialog never reports an earlier choice.
    BlnSelect = false;
    strSelectLotNo.clear();
    dtSelectInDate = QDate();
    intSelectValiDay = 0;
    // The first list uses the batch passed in and no validity or date filters.
    openList({strStoreNo, strGoosNo, strLotNo, {}, {}, {}});
}

void TfrmSelectLotNo::btQueryClick()
{
    // The batch given on opening does not carry into a query.
    openList({strStoreNo, strGoosNo, edtLotNo->text().trimmed(), edtValiDay->text(), edtBeginDate->text(),
              edtEndDate->text()});
}

void TfrmSelectLotNo::btOKClick()
{
    // The current row's batch is used; an inactive or empty list, or a row with a blank batch,
    // counts as no choice.
    const QString lot = dtsSelect.isActive() && !dtsSelect.isEmpty()
        ? dtsSelect.field(QStringLiteral("LotNo")).asString()
        : QString();
    if (lot.isEmpty()) {
        ShowHint(QStringLiteral("请选择批号！"));
        return;
    }
    strSelectLotNo = lot;
    // The date and validity are read from the same current row that gave the batch.
    dtSelectInDate = dtsSelect.field(QStringLiteral("InDate")).asDate();
    intSelectValiDay = int(dtsSelect.field(QStringLiteral("ValiDay")).asInteger());
    BlnSelect = true;
    accept();
}

bool TfrmSelectLotNo::FormKeyDown(QKeyEvent *event)
{
    // When enterInside accepts the key for the grid, it confirms the choice; otherwise the key
    // goes to the base handler.
    if (enterInside(event, dbgSelect)) {
        btOKClick();
        return true;
    }
    return TfrmRootDialog::FormKeyDown(event);
}

PickResult pickLotNo(const PickRequest &request)
{
    // Parented to the active window; exec blocks until the dialog is closed.
    TfrmSelectLotNo picker(QApplication::activeWindow());
    picker.strLotNo = request.prefill;
    picker.strStoreNo = request.options.value(QStringLiteral("storeNo")).toString();
    picker.strGoosNo = request.options.value(QStringLiteral("goodsNo")).toString();
    picker.exec();
    PickResult result;
    // Cancelling, or closing without a choice, returns the default-constructed result.
    if (!picker.BlnSelect)
        return result;
    result.accepted = true;
    // InDate is sent as ISO text, and an invalid date gives an empty string.
    result.rows << QVariantMap{{QStringLiteral("LotNo"), picker.strSelectLotNo},
                               {QStringLiteral("InDate"), picker.dtSelectInDate.toString(Qt::ISODate)},
                               {QStringLiteral("ValiDay"), picker.intSelectValiDay}};
    return result;
}
