/*
 * Binds Qt input widgets to one field of a DataSet in both directions. Each DataAware control owns
 * a DataFieldLink that observes its set and calls refresh on every reset, record change, move or
 * removal. refresh reads the current record's field and passes it to the widget's showValue. The
 * widget classes connect their input signals to writeValue, which starts editing on the set and
 * stores the value. Two flags break the loop between the two directions: m_refreshing keeps a
 * shown value from being written back, and m_writing keeps the set's notice about a write from
 * overwriting the widget.
 */
#include "framework/dbcontrols.h"

#include "platform/dataset.h"

class DataFieldLink final : public DataSetObserver
{
public:
    DataFieldLink(DataAware *control, DataSet *set, QString field)
        : m_control(control), m_set(set), m_field(std::move(field))
    {
        m_set->addObserver(this);
    }
    // If the set was destroyed first, dataSetDestroyed has already cleared m_set, so the dead set
    // is not touched here.
    ~DataFieldLink()
    {
        if (m_set)
            m_set->removeObserver(this);
    }
    void dataSetReset() override { m_control->refresh(); }
    void recordChanged(int) override { m_control->refresh(); }
    void currentChanged(int) override { m_control->refresh(); }
    void recordRemoved(int) override { m_control->refresh(); }
    void dataSetDestroyed() override { m_set = nullptr; }

    DataAware *m_control;
    DataSet *m_set;
    QString m_field;
};

DataAware::DataAware() = default;
DataAware::~DataAware() = default;

void DataAware::setDataField(DataSet *dataSet, const QString &fieldName)
{
    // Dropping the old link first unregisters it from the previous set before a new set is
    // observed.
    m_link.reset();
    m_fieldName = fieldName;
    if (dataSet)
        m_link = std::make_unique<DataFieldLink>(this, dataSet, fieldName);
    refresh();
}

DataSet *DataAware::dataSet() const
{
    return m_link ? m_link->m_set : nullptr;
}

QString DataAware::dataField() const
{
    return m_fieldName;
}

void DataAware::refresh()
{
    if (m_writing)
        return; // the set's notices must not overwrite what is being typed
    QVariant value;
    DataSet *set = dataSet();
    // An inactive or empty set, or a field name the set lacks, shows as a null value.
    if (set && set->isActive() && !set->isEmpty())
        if (Field *f = set->findField(dataField()))
            value = f->value();
    m_refreshing = true;
    showValue(value);
    m_refreshing = false;
}

bool DataAware::writeValue(const QVariant &value)
{
    DataSet *set = dataSet();
    // A write during refresh is only the echo of showValue changing the widget, so it is ignored.
    if (m_refreshing || !set || !set->isActive() || isReadOnlyControl())
        return false;
    try {
        Field &f = set->field(dataField());
        m_writing = true;
        if (set->state() == DataSet::State::Browse)
            set->edit(); // on an empty set this appends the new record
        f.setValue(value);
        m_writing = false;
        return true;
    } catch (const DataSetError &) {
        m_writing = false;
        refresh();
        return false;
    }
}

QList<DataAware *> dataAwareControls(QWidget *widget)
{
    QList<DataAware *> out;
    // findChildren searches all descendants. dynamic_cast is needed because DataAware is not a
    // QObject.
    for (QWidget *w : widget->findChildren<QWidget *>())
        if (auto *d = dynamic_cast<DataAware *>(w))
            out << d;
    return out;
}

namespace {

QVariant textValue(const QString &text)
{
    // An emptied control stores Null, as a cleared data-aware edit did.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

TDBEdit::TDBEdit(QWidget *parent) : QLineEdit(parent)
{
    // textEdited fires only for the operator's typing, not for the setText in showValue.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &t) { writeValue(textValue(t)); });
}

void TDBEdit::showValue(const QVariant &value)
{
    // Setting the text only when it differs keeps the cursor where it is when a refresh brings the
    // same value.
    if (text() != value.toString())
        setText(value.toString());
}

TDBCheckBox::TDBCheckBox(const QString &caption, QWidget *parent) : QCheckBox(caption, parent)
{
    connect(this, &QCheckBox::clicked, this, [this](bool on) { writeValue(on ? 1 : 0); });
}

void TDBCheckBox::showValue(const QVariant &value)
{
    setChecked(value.toLongLong() != 0);
}

TDBMemo::TDBMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    // textChanged also fires for setPlainText, so input is written only when no refresh is
    // running.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!refreshing())
            writeValue(textValue(toPlainText()));
    });
}

void TDBMemo::showValue(const QVariant &value)
{
    if (toPlainText() != value.toString())
        setPlainText(value.toString());
}

TDBComboBox::TDBComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        if (!refreshing())
            writeValue(textValue(t));
    });
}

void TDBComboBox::showValue(const QVariant &value)
{
    if (currentText() != value.toString())
        setCurrentText(value.toString());
}

TDBLookupComboBox::TDBLookupComboBox(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this](int index) { writeValue(itemData(index)); });
}

void TDBLookupComboBox::setLookupRows(const QList<QPair<QVariant, QString>> &rows)
{
    // Filling the list is no choice of the operator: only activated() writes.
    clear();
    for (const auto &[key, text] : rows)
        addItem(text, key);
    refresh();
}

void TDBLookupComboBox::loadLookup(Database &db, const QString &sql, const Params &params)
{
    QList<QPair<QVariant, QString>> rows;
    SqlCursor c = db.query(sql, params);
    while (c.next())
        rows.append({c.value(0), c.value(1).toString()});
    setLookupRows(rows);
}

QVariant TDBLookupComboBox::currentKey() const
{
    return currentIndex() < 0 ? QVariant() : itemData(currentIndex());
}

// Keys compare as text, so an integer key matches its string form. A null or unlisted value leaves
// no item selected (index -1).
void TDBLookupComboBox::showValue(const QVariant &value)
{
    int found = -1;
    if (!value.isNull())
        for (int i = 0; i < count() && found < 0; ++i)
            if (itemData(i).toString() == value.toString())
                found = i;
    setCurrentIndex(found);
}
