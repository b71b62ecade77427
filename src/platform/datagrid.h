#pragma once

#include "platform/decimal.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtWidgets/QTableView>

#include <memory>

class DataSet;
class DataSetModel;
class GridColumnsModel;
class GridFooter;
class GridHeader;

// One column of a data grid, over a field of its data set by name.
struct GridColumn
{
    enum class Button { None, Ellipsis, PickList };
    enum class Footer { None, Text, Sum };

    QString fieldName;
    QString caption;
    int width = 90;
    bool readOnly = false;
    bool visible = true;
    int tag = 0;            // the caller's own number (the catalogue's SerialNo)
    bool titleButton = true; // clicking the title marks the column for sorting
    Button button = Button::None;
    QStringList pickList;
    bool checkBox = false; // a 0/1 field shown and edited as a check box
    QColor background;     // of the cells; invalid keeps the grid's
    Footer footer = Footer::None;
    QString footerText;
};

// The data grid: a table view over a data set with columns of its own
// (caption, width, visibility, read-only), a footer row of texts and exact
// sums, sort marks on several columns in marking order, frozen leading
// columns, row numbers under a "序号" corner, ellipsis buttons and pick lists,
// Enter moving like Tab, a find dialog and the spreadsheet export.
//
// The view's current row is the data set's current record, both ways.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // The grid does not own the data set; without columns it shows every field.
    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const;
    DataSetModel *dataSetModel() const { return m_source.get(); }

    // Replaces the columns; the display order starts as given.
    void setColumns(const QList<GridColumn> &columns);
    int gridColumnCount() const;
    // A column by its index in setColumns, with its current width and visibility.
    GridColumn gridColumn(int index) const;
    // Indices of the columns in the order the grid shows them (the operator
    // may drag them), hidden ones included.
    QList<int> displayOrder() const;
    int columnOfField(const QString &fieldName) const; // -1 when none
    // The shown columns in display order.
    QList<int> visibleColumnsInOrder() const;
    void setColumnTag(int index, int tag);
    void setColumnReadOnly(int index, bool readOnly);

    // Read-only grids never edit.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // Columns at the front (in display order) that stay when scrolling sideways.
    void setFrozenColumns(int count);
    int frozenColumns() const { return m_frozenCount; }

    void setRowNumbersVisible(bool visible);
    void setEnterMovesLikeTab(bool on) { m_enterLikeTab = on; }
    // The fixed cells and column titles in one colour.
    void setTitleColor(const QColor &color);
    QColor titleColor() const { return m_titleColor; }

    // The footer row and what each column shows there.
    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    void setFooterText(const QString &fieldName, const QString &text);
    void setFooterSum(const QString &fieldName);
    void clearFooter();
    // What the footer shows under a column; exact sum of a column's field
    // over the rows in view.
    QString footerText(int index) const;
    Decimal footerSum(const QString &fieldName) const;

    // Sort marks in marking order: field name and whether it points up.
    QList<QPair<QString, bool>> sortMarks() const { return m_sortMarks; }
    void setSortMarks(const QList<QPair<QString, bool>> &marks);
    // "A ASC,B DESC"; empty without marks.
    QString sortText() const;
    // A click on a title: without Ctrl the column becomes the only mark,
    // cycling up, down and none; with Ctrl it cycles while the other marks stay.
    void clickTitle(int index, bool ctrl);
    // When on (the default) the marks sort the open data set.
    void setSortsDataSet(bool on) { m_sortsDataSet = on; }

    // Moves to the next cell after the current one whose text contains
    // `text` (or equals it); column -1 searches every visible column. Wraps
    // round once; false when nothing matches.
    bool findNext(const QString &text, int column = -1, bool wholeCell = false, bool caseSensitive = false);
    void showFindDialog();

    // All rows of the visible columns in display order, titles first, as an
    // Excel 97-2003 workbook; past a sheet's rows the export goes on in a new
    // sheet. Throws std::runtime_error when the file cannot be written.
    void exportToXls(const QString &fileName) const;

    using QTableView::edit;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

Q_SIGNALS:
    void sortMarkingChanged();
    // The ellipsis button of a column was pressed (or Ctrl+Enter in it).
    void editButtonClicked(const QString &fieldName);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class GridFooter;
    friend class GridHeader;
    friend class GridDelegate;

    void applyColumns();
    void followDataSetRow(int row);
    void onCurrentChanged(const QModelIndex &current, const QModelIndex &previous);
    void sortMarksChanged();
    void layoutFrozen();
    void syncFrozenColumns();
    void layoutFooter();
    int footerHeight() const;
    bool isMarked(int index, bool *up = nullptr, int *order = nullptr) const;

    std::unique_ptr<DataSetModel> m_source;
    GridColumnsModel *m_columns = nullptr;
    GridHeader *m_header = nullptr;
    GridFooter *m_footer = nullptr;
    QTableView *m_frozen = nullptr;
    int m_frozenCount = 0;
    bool m_readOnly = false;
    bool m_enterLikeTab = false;
    bool m_sortsDataSet = true;
    bool m_following = false;
    QColor m_titleColor;
    QList<QPair<QString, bool>> m_sortMarks;
};
