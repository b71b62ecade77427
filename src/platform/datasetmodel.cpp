/*
 * Adapts a DataSet to Qt's table model: rows are record positions in the data set, and columns map
 * through m_columns to field positions resolved from m_names. The model registers as the data
 * set's observer in the constructor and unregisters in the destructor. Each observer callback
 * pairs Qt's begin and end notifications around a data set change, and m_rows moves only between
 * that pair, so views keep the old count until the change is announced. Edits go through setData,
 * and any exception from the data set is caught and handed to report so it stays out of Qt's event
 * loop. After dataSetDestroyed, m_dataSet is null and the model shows an empty table.
 */
#include "platform/datasetmodel.h"

#include "platform/datasetvalue.h"

#include <QtCore/QDebug>

// Delegates with an empty column list, which resolveColumns reads as all fields.
DataSetModel::DataSetModel(DataSet &dataSet, QObject *parent) : DataSetModel(dataSet, QStringList(), parent)
{
}

DataSetModel::DataSetModel(DataSet &dataSet, const QStringList &columns, QObject *parent)
    : QAbstractTableModel(parent), m_dataSet(&dataSet), m_names(columns)
{
    resolveColumns();
    // m_rows is a snapshot taken just before registering; from here on it changes only through the
    // observer callbacks.
    m_rows = dataSet.recordCount();
    dataSet.addObserver(this);
}

DataSetModel::~DataSetModel()
{
    // Null when the data set already announced its end through dataSetDestroyed, so there is
    // nothing to unregister from.
    if (m_dataSet)
        m_dataSet->removeObserver(this);
}

void DataSetModel::setColumns(const QStringList &fieldNames)
{
    // A reset is needed because both the column count and the column-to-field mapping change at
    // once.
    beginResetModel();
    m_names = fieldNames;
    resolveColumns();
    endResetModel();
}

void DataSetModel::resolveColumns()
{
    m_columns.clear();
    if (!m_dataSet)
        return;
    // An empty list yields every field in order, e.g. three fields give {0,1,2}. Otherwise each
    // known name adds its field position in listed order, so a column index can differ from the
    // name's index in m_names, and a name listed twice shows twice.
    if (m_names.isEmpty()) {
        for (int i = 0; i < m_dataSet->fieldCount(); ++i)
            m_columns.push_back(i);
        return;
    }
    for (const QString &name : m_names) {
        const int i = m_dataSet->fieldIndex(name);
        if (i >= 0)
            m_columns.push_back(i);
    }
}

Field *DataSetModel::fieldAt(int column) const
{
    if (!m_dataSet || column < 0 || column >= int(m_columns.size()))
        return nullptr;
    return &m_dataSet->field(m_columns[size_t(column)]);
}

int DataSetModel::columnOf(const QString &fieldName) const
{
    // For example, with m_columns {4,1}, a name at field position 1 gives column 1. A hidden field
    // gives -1, and so does an unknown name. When a field is shown twice, its first column is
    // returned.
    const int f = m_dataSet ? m_dataSet->fieldIndex(fieldName) : -1;
    const auto it = std::find(m_columns.begin(), m_columns.end(), f);
    return f < 0 || it == m_columns.end() ? -1 : int(it - m_columns.begin());
}

int DataSetModel::currentRow() const
{
    return m_dataSet ? m_dataSet->currentIndex() : -1;
}

void DataSetModel::report(const std::exception &e)
{
    QString message;
    // The data set and database error types carry their own message. Other exceptions fall back to
    // what(), read as UTF-8. Without onError, the message goes to qWarning.
    if (const auto *d = dynamic_cast<const DataSetError *>(&e))
        message = d->message();
    else if (const auto *db = dynamic_cast<const DbError *>(&e))
        message = db->message();
    else
        message = QString::fromStdString(e.what());
    if (onError)
        onError(message);
    else
        qWarning().noquote() << message;
}

bool DataSetModel::setCurrentRow(int row)
{
    // Out-of-range rows are refused without calling report, so onError hears nothing in that case.
    if (!m_dataSet || row < 0 || row >= m_dataSet->recordCount())
        return false;
    try {
        m_dataSet->setCurrentByIndex(row);
        return true;
    } catch (const std::exception &e) {
        report(e);
        return false;
    }
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    // Answers from m_rows rather than the live record count so that views see exactly what the
    // callbacks last announced.
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!m_dataSet || !index.isValid() || index.column() >= int(m_columns.size()))
        return QVariant();
    const Field &f = m_dataSet->field(m_columns[size_t(index.column())]);
    // While controls are disabled the view may ask for rows that have gone.
    const QVariant v = m_dataSet->value(index.row(), f.index());
    switch (role) {
    case Qt::DisplayRole:
        return f.displayText(v);
    case Qt::EditRole:
        return v;
    // A value that is itself a number is right-aligned even in a field of another kind.
    case Qt::TextAlignmentRole: {
        const bool number = f.kind() == FieldKind::Integer || f.kind() == FieldKind::Decimal
            || datasetvalue::classOf(v) == datasetvalue::Class::Number;
        return QVariant::fromValue(Qt::Alignment(number ? Qt::AlignRight | Qt::AlignVCenter
                                                        : Qt::AlignLeft | Qt::AlignVCenter));
    }
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    const Field *f = fieldAt(section);
    return f ? QVariant(f->displayLabel()) : QVariant();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    const Field *f = fieldAt(index.column());
    if (!m_readOnly && f && !f->isReadOnly())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // flags rejects invalid indexes and, with no data set, every column, so m_dataSet is non-null
    // by the time recordCount is read.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || index.row() >= m_dataSet->recordCount())
        return false;
    try {
        m_dataSet->setCurrentByIndex(index.row());
        // edit() is called only from Browse, so a record already being edited or inserted is left
        // in its state.
        if (m_dataSet->state() == DataSet::State::Browse)
            m_dataSet->edit();
        fieldAt(index.column())->setValue(value);
        return true;
    } catch (const std::exception &e) {
        report(e);
        return false;
    }
}

// ---------------------------------------------------------------- following the data set

void DataSetModel::dataSetAboutToReset()
{
    // Matched by endResetModel in dataSetReset. The columns are resolved again there because the
    // fields may differ after a reset.
    beginResetModel();
}

void DataSetModel::dataSetReset()
{
    resolveColumns();
    m_rows = m_dataSet->recordCount();
    endResetModel();
}

void DataSetModel::recordAboutToBeInserted(int row)
{
    beginInsertRows(QModelIndex(), row, row);
}

void DataSetModel::recordInserted(int)
{
    // Incremented between begin and end so that rowCount already gives the new count when
    // endInsertRows reaches views.
    ++m_rows;
    endInsertRows();
}

void DataSetModel::recordAboutToBeRemoved(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
}

void DataSetModel::recordRemoved(int)
{
    --m_rows;
    endRemoveRows();
}

void DataSetModel::recordChanged(int row)
{
    // An empty column list would produce index(row, -1), so no change is announced for it.
    if (row >= 0 && row < m_rows && !m_columns.empty())
        Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void DataSetModel::currentChanged(int row)
{
    Q_EMIT currentRowChanged(row);
}

void DataSetModel::fieldChanged(int field)
{
    // field is a data set position. For example, with m_columns {4,1}, field 1 is column 1, and
    // both its header and the whole column are announced as changed.
    const auto it = std::find(m_columns.begin(), m_columns.end(), field);
    if (it == m_columns.end())
        return;
    const int column = int(it - m_columns.begin());
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    // With no rows, index(-1, column) would be invalid.
    if (m_rows > 0)
        Q_EMIT dataChanged(index(0, column), index(m_rows - 1, column));
}

void DataSetModel::dataSetDestroyed()
{
    beginResetModel();
    // Nulling the pointer also keeps the destructor from unregistering from a data set that no
    // longer exists.
    m_dataSet = nullptr;
    m_columns.clear();
    m_rows = 0;
    endResetModel();
}
