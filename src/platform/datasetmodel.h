#pragma once

#include "platform/dataset.h"

#include <QtCore/QAbstractTableModel>

#include <functional>
#include <vector>

// A table model over a data set for grids: rows are the records in view
// (after filter and sort), columns all fields or the named ones. It does not
// own the data set and follows every change the data set makes.
//
// Editing a cell makes its record current and puts the data set in edit
// state; the record is posted when the cursor moves on or on post().
class DataSetModel : public QAbstractTableModel, private DataSetObserver
{
    Q_OBJECT

public:
    explicit DataSetModel(DataSet &dataSet, QObject *parent = nullptr);
    DataSetModel(DataSet &dataSet, const QStringList &columns, QObject *parent = nullptr);
    ~DataSetModel() override;

    DataSet *dataSet() const { return m_dataSet; } // null once the data set is gone
    // Field names shown as columns; empty shows every field. Names the data
    // set does not have are left out.
    void setColumns(const QStringList &fieldNames);
    QStringList columns() const { return m_names; }
    Field *fieldAt(int column) const;
    int columnOf(const QString &fieldName) const; // -1 when not shown

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // The data set's current record as a row, -1 without one.
    int currentRow() const;
    // Moves the data set there; false (and onError) when it refused.
    bool setCurrentRow(int row);

    // Told the reason when an edit or a move was refused, since exceptions
    // must not cross Qt's event loop; the grid shows it through its message box.
    std::function<void(const QString &message)> onError;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void currentRowChanged(int row);

private:
    void dataSetAboutToReset() override;
    void dataSetReset() override;
    void recordAboutToBeInserted(int row) override;
    void recordInserted(int row) override;
    void recordAboutToBeRemoved(int row) override;
    void recordRemoved(int row) override;
    void recordChanged(int row) override;
    void currentChanged(int row) override;
    void fieldChanged(int field) override;
    void dataSetDestroyed() override;

    void resolveColumns();
    void report(const std::exception &e);

    DataSet *m_dataSet;
    QStringList m_names;
    std::vector<int> m_columns; // field positions
    int m_rows = 0;             // as last announced to views
    bool m_readOnly = false;
};
