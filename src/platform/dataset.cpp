/*
 * Holds the rows of an SQL query, or of fields declared with addField, in memory and lets callers
 * browse, edit, sort, filter and write changes back. Records are stored row by row in fixed pages
 * of QVariant cells. m_status gives each record's state and m_originals its values before the
 * first change. m_order is the sequence of live records and m_view the filtered, sorted subset the
 * cursor m_cur indexes. Edits run through edit or insert and end in post or cancel. applyUpdates
 * sends deletes, updates and inserts inside an open transaction, and acceptChanges or
 * cancelChanges then settle or roll back the statuses. Observers get reset, row and cursor
 * notices, which are held back while disableControls is in effect.
 */
#include "platform/dataset.h"

#include "platform/datasetfilter.h"
#include "platform/datasetvalue.h"
#include "platform/sqltext.h"

#include <algorithm>
#include <atomic>
#include <numeric>

using datasetvalue::Class;

namespace {

// Records live in pages of this many, so that loading never moves them.
constexpr int PageShift = 8;
// A record number splits into a page and a slot: page = record >> 8 and slot = record & 255. For
// example, record 600 is slot 88 of page 2.
constexpr int PageRecords = 1 << PageShift;

// Counter shared by every instance. Each load, createDataSet and clone takes the next value, so a
// bookmark taken from earlier contents no longer matches.
std::atomic<quint64> g_generation{0};

// Every error in this file leaves through here as a DataSetError. Because fail never returns, the
// code after a failed check cannot run.
[[noreturn]] void fail(const QString &message)
{
    throw DataSetError(message);
}

QString noField(const QString &name)
{
    return QStringLiteral("字段不存在：") + name;
}

// Calls fn for each observer that was registered when the call began. An observer added during the
// loop is not called this time. One removed during the loop still receives the current notice.
template<typename Fn>
void each(const std::vector<DataSetObserver *> &observers, Fn fn)
{
    const auto copy = observers; // an observer may detach itself
    for (DataSetObserver *o : copy)
        fn(o);
}

// One value of a sort column, prepared so that comparing needs no lookups:
// numbers scaled to Decimal::MaxScale places, texts by their characters.
struct SortCell
{
    // Only the member that matches cls is meaningful. number holds Number cells and text holds
    // Text cells. text points at characters owned by the record's value, so a SortCell must not
    // outlive the cells it was built from.
    union {
        __int128 number;
        struct
        {
            const QChar *data;
            qsizetype size;
        } text;
    };
    // Kept so that cells of class Other can fall back to the generic value comparison.
    const QVariant *value;
    Class cls;
};

// Builds the cell once per record and key, so the sort comparator does no conversions. For a Null
// or Other value only cls and value matter.
SortCell sortCell(const QVariant &v)
{
    SortCell s;
    // Zeroing the union gives Null and Other cells defined contents.
    s.number = 0;
    s.cls = datasetvalue::classOf(v);
    s.value = &v;
    if (s.cls == Class::Number) {
        const Decimal d = datasetvalue::toNumber(v);
        // The mantissa is scaled up to Decimal::MaxScale places, so numbers of different scales
        // compare as plain integers. A mantissa of 15 at scale 1 gets one more factor of ten than
        // a mantissa of 150 at scale 2, so the two compare equal.
        __int128 n = d.mantissa();
        for (int i = d.scale(); i < Decimal::MaxScale; ++i)
            n *= 10;
        s.number = n;
    } else if (s.cls == Class::Text) {
        const QString &t = datasetvalue::textOf(v);
        s.text = {t.constData(), t.size()};
    }
    return s;
}

// Returns negative, zero or positive. Values of different classes are ordered by the order of
// their Class enumerators, whatever the values themselves are.
int compareCells(const SortCell &a, const SortCell &b)
{
    if (a.cls != b.cls)
        return a.cls < b.cls ? -1 : 1;
    switch (a.cls) {
    case Class::Null:
        return 0;
    case Class::Number:
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    case Class::Text:
        // Compares UTF-16 code units, case-sensitively and without regard to locale.
        return QStringView(a.text.data, a.text.size).compare(QStringView(b.text.data, b.text.size));
    case Class::Other:
        break;
    }
    // Reached only for Class::Other.
    return datasetvalue::compare(*a.value, *b.value);
}

} // namespace

// The message is stored twice: as a QString for Qt callers, and converted to a std::string for
// what().
DataSetError::DataSetError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message)
{
}

// ---------------------------------------------------------------- fields

Field::Field(DataSet *dataSet, const QString &name, FieldKind kind, int index)
    : m_dataSet(dataSet), m_name(name), m_kind(kind), m_index(index), m_label(name)
{
}

// Observers hear of a display property only when it really changes. The notice carries the field's
// index.
template<typename T>
void Field::update(T &property, const T &value)
{
    if (property != value) {
        property = value;
        m_dataSet->notifyField(m_index);
    }
}

void Field::setDisplayLabel(const QString &label)
{
    update(m_label, label);
}

void Field::setDisplayWidth(int width)
{
    update(m_width, width);
}

void Field::setVisible(bool visible)
{
    update(m_visible, visible);
}

void Field::setReadOnly(bool readOnly)
{
    update(m_readOnly, readOnly);
}

void Field::setDisplayFormat(const QString &format)
{
    update(m_format, format);
}

// Reads the current record's cell directly, so during Edit or Insert it shows values that have not
// been posted yet. With no current record it returns a null QVariant.
QVariant Field::value() const
{
    const int r = m_dataSet->currentRecord();
    return r < 0 ? QVariant() : m_dataSet->cells(r)[m_index];
}

// Gives the value before the current edit or before the record's first change. Inserted records
// have no old value, so the result is null for them.
QVariant Field::oldValue() const
{
    const DataSet &ds = *m_dataSet;
    const int r = ds.currentRecord();
    if (r < 0)
        return QVariant();
    // An unchanged record being edited has nothing in m_originals yet, so its pre-edit values come
    // from the snapshot that edit() took.
    if (ds.m_state == DataSet::State::Edit && ds.m_status[size_t(r)] == DataSet::Unchanged)
        return ds.m_editBackup[size_t(m_index)];
    // For a Modified record these are the saved values. For an Unchanged one, or a Deleted one
    // never modified, they are the current cells.
    const QVariant *original = ds.originals(r);
    return original ? original[m_index] : QVariant();
}

bool Field::isNull() const { return value().isNull(); }
QString Field::asString() const { return datasetvalue::toText(value()); }
qint64 Field::asInteger() const { return datasetvalue::toInteger(value()); }
Decimal Field::asDecimal() const { return datasetvalue::toDecimal(value()); }
QDate Field::asDate() const { return datasetvalue::toDate(value()); }
QDateTime Field::asDateTime() const { return datasetvalue::toDateTime(value()); }
// Nonzero means true. The result rests on how toDecimal reads the stored value, including text.
bool Field::asBool() const { return !datasetvalue::toDecimal(value()).isZero(); }
QString Field::displayText() const { return displayText(value()); }
QString Field::displayText(const QVariant &value) const { return datasetvalue::format(value, m_format); }

// Throws unless the set is in Edit or Insert state. The value is converted to the field's kind
// first, and that conversion can throw too.
void Field::setValue(const QVariant &value)
{
    DataSet &ds = *m_dataSet;
    ds.checkEditing();
    QVariant v = datasetvalue::convert(value, m_kind, m_name);
    // A field whose kind is still Unknown takes the kind of the first non-null value written to
    // it.
    if (m_kind == FieldKind::Unknown && !v.isNull())
        m_kind = datasetvalue::kindOf(v);
    QVariant &cell = ds.cells(ds.currentRecord())[m_index];
    // Writing an equal value changes nothing: m_modified stays as it was and no notices are sent.
    if (datasetvalue::same(cell, v))
        return;
    cell = std::move(v);
    ds.m_modified = true;
    ds.notifyRow(&DataSetObserver::recordChanged, ds.m_cur);
    if (onChange) {
        const auto handler = onChange; // the handler may detach itself
        handler(*this);
    }
}

// ---------------------------------------------------------------- notices

// Brackets a change of the whole view for observers.
class DataSet::ResetNotice
{
public:
    // While controls are enabled, the about-to-reset notice goes out now and the reset notice when
    // the object is destroyed. While they are disabled, only a pending reset is recorded, and
    // enableControls sends the pair later.
    explicit ResetNotice(DataSet &ds) : m_ds(ds), m_sent(ds.m_disabled == 0)
    {
        if (m_sent)
            ds.notifyReset(true);
        else
            ds.m_pendingReset = true;
    }
    // Also runs when an exception unwinds out of the bracketed block, so observers always get the
    // closing notice after the opening one.
    ~ResetNotice()
    {
        if (m_sent)
            m_ds.notifyReset(false);
    }
    // Copying is forbidden so that only one reset notice can follow each about-to-reset.
    ResetNotice(const ResetNotice &) = delete;
    ResetNotice &operator=(const ResetNotice &) = delete;

private:
    DataSet &m_ds;
    bool m_sent;
};

// Sends at once, even while controls are disabled. Deferral is decided by ResetNotice and
// enableControls before they call this.
void DataSet::notifyReset(bool begin)
{
    each(m_observers, [&](DataSetObserver *o) {
        if (begin)
            o->dataSetAboutToReset();
        else
            o->dataSetReset();
    });
}

// While controls are disabled, any row notice turns into a pending full reset, because separate
// row indices would be stale by the time they were delivered.
void DataSet::notifyRow(void (DataSetObserver::*notice)(int), int row)
{
    if (m_disabled > 0) {
        m_pendingReset = true;
        return;
    }
    each(m_observers, [&](DataSetObserver *o) { (o->*notice)(row); });
}

// The deferred cursor notice carries no index. enableControls reports m_cur as it is then.
void DataSet::notifyCurrent()
{
    if (m_disabled > 0) {
        m_pendingCurrent = true;
        return;
    }
    each(m_observers, [&](DataSetObserver *o) { o->currentChanged(m_cur); });
}

// Field property notices are never deferred.
void DataSet::notifyField(int field)
{
    each(m_observers, [&](DataSetObserver *o) { o->fieldChanged(field); });
}

// An unset event is ignored.
void DataSet::fire(const std::function<void(DataSet &)> &event)
{
    if (event) {
        const auto handler = event; // the handler may replace itself
        handler(*this);
    }
}

// Registering the same observer twice has no effect. The set does not take ownership of observers.
void DataSet::addObserver(DataSetObserver *observer)
{
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

// Removing an observer that is not registered is harmless.
void DataSet::removeObserver(DataSetObserver *observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

// Calls nest. Each one needs a matching enableControls.
void DataSet::disableControls()
{
    ++m_disabled;
}

// A call with no disable outstanding is ignored. Only the outermost enable sends what was held
// back.
void DataSet::enableControls()
{
    if (m_disabled == 0 || --m_disabled > 0)
        return;
    // A pending reset includes any pending cursor notice, so that notice is sent once, after the
    // reset pair.
    if (m_pendingReset) {
        m_pendingReset = false;
        m_pendingCurrent = false;
        notifyReset(true);
        notifyReset(false);
        notifyCurrent();
    } else if (m_pendingCurrent) {
        m_pendingCurrent = false;
        notifyCurrent();
    }
}

// ---------------------------------------------------------------- storage

DataSet::DataSet()
{
    registerDecimalMetaType();
}

// Observers are told the set is going away. They are not owned and are not deleted here.
DataSet::~DataSet()
{
    each(m_observers, [](DataSetObserver *o) { o->dataSetDestroyed(); });
}

// Every record occupies m_width consecutive cells in its page. With a width of 5, record 600
// starts at cell 88 × 5 = 440 of page 2. m_width must be set before the first call.
QVariant *DataSet::cells(int record)
{
    return m_pages[size_t(record >> PageShift)].get() + size_t(record & (PageRecords - 1)) * size_t(m_width);
}

const QVariant *DataSet::cells(int record) const
{
    return m_pages[size_t(record >> PageShift)].get() + size_t(record & (PageRecords - 1)) * size_t(m_width);
}

// Record numbers only ever grow and are never reused. A discarded record keeps its slot, so the
// numbers held in m_order, m_view and bookmarks stay valid.
int DataSet::newRecord(Status status)
{
    const int r = int(m_status.size());
    // A new page starts at every multiple of 256 records. A width of zero is treated as 1, so each
    // page still gets a real allocation.
    if ((r & (PageRecords - 1)) == 0)
        m_pages.push_back(std::make_unique<QVariant[]>(size_t(PageRecords) * size_t(std::max(m_width, 1))));
    m_status.push_back(status);
    return r;
}

// Clears the cells and forgets the originals but keeps the slot. Callers must also take the record
// out of m_order and m_view themselves.
void DataSet::discard(int record)
{
    m_status[size_t(record)] = Discarded;
    std::fill_n(cells(record), m_width, QVariant());
    m_originals.erase(record);
}

// Returns null for Inserted and Discarded records, since they have no database row to go back to.
const QVariant *DataSet::originals(int record) const
{
    const quint8 s = m_status[size_t(record)];
    if (s == Inserted || s == Discarded)
        return nullptr;
    const auto it = m_originals.find(record);
    return it != m_originals.end() ? it->second.data() : cells(record);
}

// Returns the record's position in the view, or -1 when it is not shown. When m_cur is -1, the
// nearby check only looks at position 0.
int DataSet::viewIndexOf(int record) const
{
    // Most searches are for a neighbour of the current record.
    for (int i = std::max(0, m_cur - 1); i <= m_cur + 1 && i < int(m_view.size()); ++i)
        if (m_view[size_t(i)] == record)
            return i;
    // Falls back to a linear search of the whole view.
    const auto it = std::find(m_view.begin(), m_view.end(), record);
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

void DataSet::checkActive() const
{
    if (m_state == State::Inactive)
        fail(QStringLiteral("数据集未打开"));
}

void DataSet::checkEditing() const
{
    checkActive();
    if (m_state != State::Edit && m_state != State::Insert)
        fail(QStringLiteral("数据集不在编辑或插入状态"));
}

// ---------------------------------------------------------------- fields of the set

int DataSet::fieldIndex(const QString &name) const
{
    // Names match without regard to case, and the first match wins.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i]->name().compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

Field &DataSet::field(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        fail(noField(name));
    return *m_fields[size_t(i)];
}

// Forwards to the non-const overload, which only looks the field up and changes nothing.
const Field &DataSet::field(const QString &name) const
{
    return const_cast<DataSet *>(this)->field(name);
}

Field &DataSet::field(int index)
{
    if (index < 0 || index >= fieldCount())
        fail(QStringLiteral("字段序号超出范围：%1").arg(index));
    return *m_fields[size_t(index)];
}

const Field &DataSet::field(int index) const
{
    return const_cast<DataSet *>(this)->field(index);
}

// Returns null instead of throwing when the name is unknown.
Field *DataSet::findField(const QString &name)
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : m_fields[size_t(i)].get();
}

QStringList DataSet::fieldNames() const
{
    QStringList names;
    for (const auto &f : m_fields)
        names << f->name();
    return names;
}

// Fields can be declared only while the set is closed. Names must not be blank and must be unique
// without regard to case. Each new field's index is its position in m_fields.
Field &DataSet::addField(const QString &name, FieldKind kind)
{
    if (isActive())
        fail(QStringLiteral("数据集已打开，不能添加字段：") + name);
    if (name.trimmed().isEmpty())
        fail(QStringLiteral("字段名不能为空"));
    if (fieldIndex(name) >= 0)
        fail(QStringLiteral("字段重复：") + name);
    // The new field records this set as its owner and its index as the current field count, so it
    // can later find its own cells.
    m_fields.push_back(std::unique_ptr<Field>(new Field(this, name, kind, fieldCount())));
    return *m_fields.back();
}

// Rebuilds the field list to match the cursor's columns, in the cursor's order.
void DataSet::setupFields(const SqlCursor &cursor)
{
    // Existing fields are set aside, so that fields whose names reappear keep their display
    // settings and object identity. Fields without a matching column are destroyed when old goes
    // out of scope.
    auto old = std::move(m_fields);
    m_fields.clear();
    const int n = cursor.columnCount();
    for (int i = 0; i < n; ++i) {
        const QString name = cursor.columnName(i);
        std::unique_ptr<Field> f;
        for (auto &o : old) {
            // A reused entry in old is left empty after the move, so each old field is reused at
            // most once. A second column with the same name gets a new field.
            if (o && o->name().compare(name, Qt::CaseInsensitive) == 0) {
                f = std::move(o);
                break;
            }
        }
        // A reused field takes the cursor's spelling of the name, its kind and its new position.
        if (f) {
            f->m_name = name;
            f->m_kind = cursor.columnKind(i);
            f->m_index = i;
        } else {
            f.reset(new Field(this, name, cursor.columnKind(i), i));
        }
        m_fields.push_back(std::move(f));
    }
}

// Resolves sort key names to field indices and throws on an unknown name. The filter receives a
// lookup function; how it treats unknown names is up to FilterExpression.
void DataSet::bindSortAndFilter(std::vector<SortKey> &keys, FilterExpression *filter) const
{
    for (SortKey &k : keys) {
        k.field = fieldIndex(k.name);
        if (k.field < 0)
            fail(noField(k.name));
    }
    // A null filter is skipped.
    if (filter)
        filter->bind([this](const QString &name) { return fieldIndex(name); });
}

// ---------------------------------------------------------------- opening

void DataSet::open(Database &db, const QString &sql, const Params &params)
{
    // Opens on the first record.
    load(db, sql, params, 1);
}

// Re-runs the last query with the same parameters and tries to stay at the same record number.
// When there was no current record (m_cur of -1), it starts at 1.
void DataSet::requery()
{
    if (!m_db)
        fail(QStringLiteral("数据集没有可重新执行的查询"));
    // Copies are passed, so load never reads arguments that alias the members it reassigns.
    const QString sql = m_sql;
    const Params params = m_params;
    // load clamps the position, so a set that shrank lands on its last record.
    load(*m_db, sql, params, std::max(1, m_cur + 1));
}

// Replaces all records with the query's rows inside one reset bracket. Sort keys and the filter
// are bound again to the new fields, and the cursor goes to startRecNo, counted from 1.
void DataSet::load(Database &db, const QString &sql, const Params &params, int startRecNo)
{
    {
        // Because the reset is bracketed, observers see only the final state, even when the query
        // fails.
        ResetNotice reset(*this);
        clearRecords();
        m_db = &db;
        m_sql = sql;
        m_params = params;
        try {
            SqlCursor cursor = db.query(sql, params);
            // The first row must be read before the kinds are known.
            bool more = cursor.next();
            // Fields are set up after the first row has been read, so that kinds reported for that
            // row apply.
            setupFields(cursor);
            bindSortAndFilter(m_sortKeys, m_filter.get());
            // Set before any cells() call, because it fixes how many cells each record occupies.
            m_width = fieldCount();
            // Columns whose kind is still unknown after setup get a kind from their loaded values
            // once all rows are in.
            std::vector<int> unknown;
            for (const auto &f : m_fields)
                if (f->kind() == FieldKind::Unknown)
                    unknown.push_back(f->index());
            while (more) {
                QVariant *c = cells(newRecord(Unchanged));
                for (int i = 0; i < m_width; ++i)
                    c[i] = cursor.value(i);
                more = cursor.next();
            }
            for (int f : unknown)
                settleKind(f);
        } catch (...) {
            // On failure no rows remain and the state stays Inactive, as clearRecords left it.
            // m_db, m_sql and m_params are already set, so requery can try again.
            m_pages.clear();
            m_status.clear();
            throw;
        }
        // Bookmarks taken before this load become invalid.
        m_generation = ++g_generation;
        // m_order starts as all records in load order. m_baseOrder keeps that order for
        // cancelChanges.
        m_order.resize(m_status.size());
        std::iota(m_order.begin(), m_order.end(), 0);
        m_baseOrder = m_order;
        m_state = State::Browse;
        // The view is computed after the state becomes Browse. The sort keys used here were bound
        // to the new fields above.
        m_view = computeView();
        if (!m_view.empty()) {
            // startRecNo is 1-based and capped by the view size: a start of 10 with 4 visible
            // records gives m_cur 3. With an empty view, m_cur stays -1 and bof and eof stay true.
            m_cur = std::min(startRecNo, recordCount()) - 1;
            m_bof = m_cur == 0;
            m_eof = false;
        }
    }
    // Sent after the reset bracket has closed, so handlers see the finished set.
    notifyCurrent();
    fire(afterOpen);
    fire(afterScroll);
}

// A column without a declared type takes the kind of its values; numbers
// become decimals when any of them has a fraction.
void DataSet::settleKind(int field)
{
    // Worked examples: a column holding 3 and then 2.5 becomes Decimal, and 3 is rewritten as a
    // Decimal. A column holding text first stays Text whatever follows. Once a kind is known, an
    // Unknown result for a later value does not replace it.
    FieldKind kind = FieldKind::Unknown;
    const int n = int(m_status.size());
    for (int r = 0; r < n; ++r) {
        const FieldKind k = datasetvalue::kindOf(cells(r)[field]);
        // Integer is the only kind that a later value can raise, and only to Decimal.
        if (kind == FieldKind::Unknown || (kind == FieldKind::Integer && k == FieldKind::Decimal))
            kind = k;
    }
    m_fields[size_t(field)]->m_kind = kind;
    // Only values stored as qint64 are converted, so every value in a Decimal column compares as a
    // decimal.
    if (kind == FieldKind::Decimal)
        for (int r = 0; r < n; ++r) {
            QVariant &v = cells(r)[field];
            if (v.metaType().id() == QMetaType::LongLong)
                v = QVariant::fromValue(Decimal(v.toLongLong()));
        }
}

// Opens an empty set on the fields declared with addField. It has no query behind it, so requery
// fails on it.
void DataSet::createDataSet()
{
    // Sort keys are bound on a copy before anything is cleared, so an unknown sort field throws
    // and leaves the set as it was.
    std::vector<SortKey> keys = m_sortKeys;
    bindSortAndFilter(keys, m_filter.get());
    {
        ResetNotice reset(*this);
        clearRecords();
        m_sortKeys = std::move(keys);
        m_width = fieldCount();
        m_db = nullptr;
        m_sql.clear();
        m_params.clear();
        m_generation = ++g_generation;
        m_state = State::Browse;
    }
    notifyCurrent();
    fire(afterOpen);
    fire(afterScroll);
}

// Does nothing when the set is already closed. Fields, sort, filter and the last query are kept,
// so the set can be opened again.
void DataSet::close()
{
    if (!isActive())
        return;
    {
        ResetNotice reset(*this);
        clearRecords();
    }
    notifyCurrent();
}

// Resets only records and cursor state. Fields, the query, sort and filter are untouched.
void DataSet::clearRecords()
{
    m_state = State::Inactive;
    m_pages.clear();
    m_status.clear();
    m_originals.clear();
    m_order.clear();
    m_baseOrder.clear();
    m_view.clear();
    m_editBackup.clear();
    m_fetchedKeys.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    m_modified = false;
    m_returnRecord = -1;
}

// ---------------------------------------------------------------- cursor

void DataSet::afterCursorChange(int previousRecord)
{
    // Compares record numbers, not view positions. A change that leaves the same record current
    // sends no notice, even if its position changed.
    if (currentRecord() == previousRecord)
        return;
    notifyCurrent();
    fire(afterScroll);
}

void DataSet::placeCursor(int index, bool bof, bool eof, int previousRecord)
{
    m_cur = index;
    m_bof = bof;
    m_eof = eof;
    afterCursorChange(previousRecord);
}

// Leaving a record commits it: an edit with changes is posted, and one without changes is
// cancelled. An append left untouched is therefore dropped. Because post runs beforePost and
// filtering, the view may change here.
void DataSet::leaveRecord()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (m_modified)
        post();
    else
        cancel();
}

// On an empty view the cursor is -1 with bof and eof both true.
void DataSet::first()
{
    checkActive();
    leaveRecord();
    placeCursor(m_view.empty() ? -1 : 0, true, m_view.empty(), currentRecord());
}

// recordCount() - 1 is -1 for an empty view, so the cursor is cleared just as first() clears it.
void DataSet::last()
{
    checkActive();
    leaveRecord();
    placeCursor(recordCount() - 1, m_view.empty(), true, currentRecord());
}

// Moves to the next visible record. At the end of the view it only sets eof; the cursor stays
// where it is and no notice is sent.
void DataSet::next()
{
    checkActive();
    const bool browsing = m_state == State::Browse;
    // The target record is taken before leaveRecord, because posting or cancelling can remove or
    // shift rows in the view.
    const int target = m_cur >= 0 && m_cur + 1 < recordCount() ? m_view[size_t(m_cur + 1)] : -1;
    leaveRecord();
    // In Browse state the view cannot have changed, so the next position is used directly.
    // Otherwise the target is looked up again; if it is gone, the move ends at eof.
    const int index = target < 0 ? -1 : (browsing ? m_cur + 1 : viewIndexOf(target));
    if (index < 0) {
        m_eof = true;
        m_bof = m_view.empty();
        return;
    }
    placeCursor(index, false, false, currentRecord());
}

// Mirror of next(): the target is captured before leaving the record, and at the start of the view
// only bof is set.
void DataSet::prior()
{
    checkActive();
    const bool browsing = m_state == State::Browse;
    const int target = m_cur > 0 ? m_view[size_t(m_cur - 1)] : -1;
    leaveRecord();
    const int index = target < 0 ? -1 : (browsing ? m_cur - 1 : viewIndexOf(target));
    if (index < 0) {
        m_bof = true;
        m_eof = m_view.empty();
        return;
    }
    placeCursor(index, false, false, currentRecord());
}

// Takes a record number, not a view position. Staying on the current record neither posts nor
// cancels an edit in progress.
void DataSet::moveToRecord(int record)
{
    if (record == currentRecord())
        return;
    leaveRecord();
    const int index = viewIndexOf(record);
    if (index < 0)
        fail(QStringLiteral("记录不存在"));
    placeCursor(index, false, false, currentRecord());
}

// recNo counts from 1 over the visible records. Values outside 1 to recordCount() throw.
void DataSet::setRecNo(int recNo)
{
    checkActive();
    if (recNo < 1 || recNo > recordCount())
        fail(QStringLiteral("记录号超出范围：%1").arg(recNo));
    moveToRecord(m_view[size_t(recNo - 1)]);
}

void DataSet::setCurrentByIndex(int viewIndex)
{
    setRecNo(viewIndex + 1);
}

// Reads any visible record without moving the cursor. Out-of-range positions or fields give a null
// QVariant.
QVariant DataSet::value(int viewIndex, int field) const
{
    if (viewIndex < 0 || viewIndex >= recordCount() || field < 0 || field >= m_width)
        return QVariant();
    return cells(m_view[size_t(viewIndex)])[field];
}

// Moves to the first visible record whose fields all match the given values. Returns false and
// leaves the cursor in place when nothing matches, but any pending edit has already been posted or
// cancelled.
bool DataSet::locate(const QString &fieldNames, const QVariantList &values, LocateOptions options)
{
    checkActive();
    // Field names are separated by semicolons, and empty parts are skipped. Each name needs
    // exactly one value.
    const QStringList names = fieldNames.split(u';', Qt::SkipEmptyParts);
    if (names.isEmpty() || names.size() != values.size())
        fail(QStringLiteral("定位的字段与值的个数不一致：") + fieldNames);
    struct Key
    {
        int field;
        QVariant value;
        QString text;
        std::optional<Decimal> number;
    };
    std::vector<Key> keys;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const Field &f = field(names[i].trimmed());
        Key k{f.index(), values[i], {}, {}};
        // Each key is prepared once as text, and as a number either taken from the value or parsed
        // from its text. A key given as "12" can therefore match a numeric cell holding 12.
        if (!k.value.isNull()) {
            k.text = datasetvalue::convert(k.value, FieldKind::Text, f.name()).toString();
            k.number = datasetvalue::classOf(k.value) == Class::Number ? datasetvalue::toNumber(k.value)
                                                                        : Decimal::parse(k.text);
        }
        keys.push_back(std::move(k));
    }
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Null matches only null. Text cells honour caseInsensitive and partialKey: with partialKey, a
    // key "ab" matches "abc". Other cells use the generic equality.
    const auto matches = [&](const Key &k, const QVariant &v) {
        if (k.value.isNull() || v.isNull())
            return k.value.isNull() && v.isNull();
        switch (datasetvalue::classOf(v)) {
        case Class::Number:
            return k.number && datasetvalue::toNumber(v) == *k.number;
        case Class::Text: {
            const QString &t = datasetvalue::textOf(v);
            return options.partialKey ? t.startsWith(k.text, cs) : t.compare(k.text, cs) == 0;
        }
        default:
            return datasetvalue::same(v, k.value);
        }
    };
    // The edit is left before searching, so the search sees posted values and the final view.
    leaveRecord();
    for (int i = 0; i < recordCount(); ++i) {
        const QVariant *c = cells(m_view[size_t(i)]);
        if (std::all_of(keys.begin(), keys.end(), [&](const Key &k) { return matches(k, c[k.field]); })) {
            placeCursor(i, false, false, currentRecord());
            return true;
        }
    }
    return false;
}

// Holds the current record's number, or -1 with no current record, together with the load
// generation. Record numbers survive sorting and filtering.
Bookmark DataSet::bookmark() const
{
    return Bookmark{m_generation, currentRecord()};
}

// A bookmark is valid only in the same generation, for a record that is neither deleted nor
// discarded and is visible in the view now.
bool DataSet::bookmarkValid(const Bookmark &bookmark) const
{
    if (!isActive() || bookmark.generation != m_generation || bookmark.record < 0
        || bookmark.record >= int(m_status.size()))
        return false;
    const quint8 s = m_status[size_t(bookmark.record)];
    return s != Deleted && s != Discarded && viewIndexOf(bookmark.record) >= 0;
}

void DataSet::gotoBookmark(const Bookmark &bookmark)
{
    checkActive();
    if (!bookmarkValid(bookmark))
        fail(QStringLiteral("记录不存在"));
    moveToRecord(bookmark.record);
}

// ---------------------------------------------------------------- editing

void DataSet::append()
{
    startInsert(true);
}

void DataSet::insert()
{
    startInsert(false);
}

// Appends the record to storage and then places it. insert() puts it before the current record in
// both m_order and the view; append() and an empty view put it at the end. The record is not
// re-sorted or filtered until the view is rebuilt.
void DataSet::startInsert(bool appendAtEnd)
{
    checkActive();
    leaveRecord();
    const int previous = currentRecord();
    const int r = newRecord(Inserted);
    // Worked example: inserting with the cursor on view position 2 puts the new record at position
    // 2, and the old record moves to 3.
    size_t at = m_view.size();
    auto orderAt = m_order.end();
    if (!appendAtEnd && previous >= 0) {
        at = size_t(m_cur);
        orderAt = std::find(m_order.begin(), m_order.end(), previous);
    }
    // The new record's place in m_order fixes the order applyUpdates inserts in and the order that
    // later rebuilds start from.
    m_order.insert(orderAt, r);
    notifyRow(&DataSetObserver::recordAboutToBeInserted, int(at));
    m_view.insert(m_view.begin() + qsizetype(at), r);
    notifyRow(&DataSetObserver::recordInserted, int(at));
    m_cur = int(at);
    m_bof = m_eof = false;
    m_state = State::Insert;
    m_modified = false;
    // Remembers the record to go back to if the insert is cancelled.
    m_returnRecord = previous;
    m_editBackup.clear();
    notifyCurrent();
    fire(afterInsert);
    fire(afterScroll);
}

// Only Browse state can start an edit. In any other state the call is ignored, and an empty view
// starts an append instead.
void DataSet::edit()
{
    checkActive();
    if (m_state != State::Browse)
        return;
    if (m_view.empty()) {
        append();
        return;
    }
    const QVariant *c = cells(currentRecord());
    // The snapshot backs cancel(), oldValue() and the check in post() for real differences.
    m_editBackup.assign(c, c + m_width);
    m_state = State::Edit;
    m_modified = false;
}

// Commits the current edit or insert. In Browse state it does nothing.
void DataSet::post()
{
    checkActive();
    if (m_state == State::Browse)
        return;
    // The handler may throw to stop the post, or may itself post or cancel. That is why the state
    // is checked again.
    fire(beforePost);
    if (m_state == State::Browse)
        return;
    const int r = currentRecord();
    // Only an Unchanged record whose values really differ gets originals. A record already
    // Modified keeps its first originals, and an Inserted one stays Inserted.
    if (editDiffers()) {
        m_status[size_t(r)] = Modified;
        m_originals[r] = std::move(m_editBackup);
    }
    m_editBackup.clear();
    m_state = State::Browse;
    m_modified = false;
    m_returnRecord = -1;
    // The view is filtered again for this record, but not re-sorted.
    if (!matchesFilter(r)) {
        // As ADO does: a posted record the filter no longer shows leaves the view.
        removeFromView(m_cur);
        fire(afterPost);
        afterCursorChange(r);
        return;
    }
    notifyRow(&DataSetObserver::recordChanged, m_cur);
    fire(afterPost);
}

// An unchanged record in edit state whose values now differ from before the edit.
bool DataSet::editDiffers() const
{
    // Edits of Inserted or already Modified records never count here, since those records already
    // carry their status.
    if (m_state != State::Edit || m_status[size_t(currentRecord())] != Unchanged)
        return false;
    const QVariant *now = cells(currentRecord());
    for (int i = 0; i < m_width; ++i)
        if (!datasetvalue::same(now[i], m_editBackup[size_t(i)]))
            return true;
    return false;
}

// In Browse state nothing happens.
void DataSet::cancel()
{
    checkActive();
    if (m_state == State::Edit) {
        // Cells are written only through setValue, which sets m_modified, so an unmodified edit
        // has nothing to restore.
        if (m_modified) {
            std::copy(m_editBackup.begin(), m_editBackup.end(), cells(currentRecord()));
            notifyRow(&DataSetObserver::recordChanged, m_cur);
        }
        m_editBackup.clear();
        m_state = State::Browse;
        m_modified = false;
    } else if (m_state == State::Insert) {
        // The new record is discarded from storage, m_order and the view. The cursor returns to
        // the remembered record if it is still visible; otherwise it keeps the position
        // removeFromView left.
        const int r = currentRecord();
        const int back = m_returnRecord;
        m_state = State::Browse;
        m_modified = false;
        m_returnRecord = -1;
        m_order.erase(std::find(m_order.begin(), m_order.end(), r));
        discard(r);
        removeFromView(m_cur);
        // The record is looked up by number, because the removal shifts positions.
        const int index = back >= 0 ? viewIndexOf(back) : -1;
        if (index >= 0)
            m_cur = index;
        afterCursorChange(r);
    }
}

// Takes a view position. Observers hear about it before and after the removal.
void DataSet::removeFromView(int index)
{
    notifyRow(&DataSetObserver::recordAboutToBeRemoved, index);
    m_view.erase(m_view.begin() + index);
    notifyRow(&DataSetObserver::recordRemoved, index);
    // The cursor keeps its position, capped at the new end, so the next record becomes current.
    // Removing position 4 of 5 leaves 4 records and the cursor at 3.
    m_cur = m_view.empty() ? -1 : std::min(index, recordCount() - 1);
    m_bof = m_eof = m_view.empty();
}

// In Insert state, deleting means cancelling the new record. An empty view throws.
void DataSet::remove()
{
    checkActive();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_view.empty())
        fail(QStringLiteral("数据集为空"));
    // An edit in progress is dropped, not posted, before the delete.
    cancel();
    // The handler may throw to stop the delete or may move the cursor, so the current record is
    // read again afterwards.
    fire(beforeDelete);
    const int r = currentRecord();
    if (r < 0)
        return;
    // A record that was never written is discarded outright. Others are marked Deleted and keep
    // their values for the DELETE statement.
    if (m_status[size_t(r)] == Inserted)
        discard(r);
    else
        m_status[size_t(r)] = Deleted;
    m_order.erase(std::find(m_order.begin(), m_order.end(), r));
    removeFromView(m_cur);
    afterCursorChange(r);
}

// Deletes every live record, including any the filter hides, not just the visible ones.
void DataSet::emptyDataSet()
{
    checkActive();
    cancel();
    const int previous = currentRecord();
    {
        ResetNotice reset(*this);
        // Inserted records are discarded and the rest are marked Deleted, as remove() does for one
        // record.
        for (int r : m_order) {
            if (m_status[size_t(r)] == Inserted)
                discard(r);
            else
                m_status[size_t(r)] = Deleted;
        }
        m_order.clear();
        m_view.clear();
        m_cur = -1;
        m_bof = m_eof = true;
    }
    afterCursorChange(previous);
}

// Maps the internal status to the public one. With no current record the result is Unchanged.
DataSet::RecordStatus DataSet::recordStatus() const
{
    const int r = currentRecord();
    if (r < 0)
        return RecordStatus::Unchanged;
    switch (m_status[size_t(r)]) {
    case Modified: return RecordStatus::Modified;
    case Inserted: return RecordStatus::Inserted;
    case Deleted: return RecordStatus::Deleted;
    default: return RecordStatus::Unchanged;
    }
}

// ---------------------------------------------------------------- sort and filter

namespace {

// "A ASC,[B C] desc,D"
std::vector<QPair<QString, bool>> parseSort(const QString &text)
{
    // Each comma-separated item is a name with an optional ASC or DESC, in any case. "A ASC,[B C]
    // desc,D" gives A ascending, "B C" descending and D ascending. Empty items are skipped, so an
    // empty text gives no keys.
    std::vector<QPair<QString, bool>> keys;
    const auto bad = [&] { fail(QStringLiteral("排序条件有误：") + text); };
    for (const QString &part : text.split(u',')) {
        const QString item = part.trimmed();
        if (item.isEmpty())
            continue;
        QString name, rest;
        // Brackets allow spaces inside a name. Without a closing bracket the text is rejected.
        if (item.startsWith(u'[')) {
            const qsizetype end = item.indexOf(u']');
            if (end < 0)
                bad();
            name = item.mid(1, end - 1).trimmed();
            rest = item.mid(end + 1).trimmed();
        } else {
            // Without brackets the name ends at the first space.
            const qsizetype space = item.indexOf(u' ');
            name = space < 0 ? item : item.left(space);
            rest = space < 0 ? QString() : item.mid(space + 1).trimmed();
        }
        bool descending = false;
        // Any word after the name other than asc or desc makes the whole text invalid.
        if (rest.compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0)
            descending = true;
        else if (!rest.isEmpty() && rest.compare(QLatin1String("asc"), Qt::CaseInsensitive) != 0)
            bad();
        // A name like "[]" or " " is rejected.
        if (name.isEmpty())
            bad();
        keys.emplace_back(name, descending);
    }
    return keys;
}

} // namespace

// The text is parsed, and bound to fields while the set is open, before anything changes, so an
// invalid sort throws and leaves the old one in place. A closed set keeps the names and binds them
// when it opens.
void DataSet::setSort(const QString &sort)
{
    std::vector<SortKey> keys;
    for (const auto &k : parseSort(sort))
        keys.push_back(SortKey{k.first, -1, k.second});
    // A pending edit is committed before the view is rebuilt.
    if (isActive()) {
        bindSortAndFilter(keys, nullptr);
        leaveRecord();
    }
    m_sortText = sort;
    m_sortKeys = std::move(keys);
    if (isActive())
        rebuildView();
}

// Replaces the filter text. The view is rebuilt only if filtering is switched on.
void DataSet::setFilter(const QString &filter)
{
    // Parsing happens before any state changes, so a bad expression that throws leaves the old
    // filter in place.
    auto expression = std::make_unique<FilterExpression>(filter);
    if (isActive()) {
        std::vector<SortKey> none;
        bindSortAndFilter(none, expression.get());
        leaveRecord();
    }
    m_filterText = filter;
    m_filter = std::move(expression);
    // While filtering is off, the new expression is stored but the view stays as it is.
    if (isActive() && m_filtered)
        rebuildView();
}

// Turns filtering on or off. Setting the current value again does nothing.
void DataSet::setFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    if (isActive())
        leaveRecord();
    m_filtered = filtered;
    if (isActive())
        rebuildView();
}

// An empty expression counts as no filter.
bool DataSet::filterActive() const
{
    return m_filtered && m_filter && !m_filter->isEmpty();
}

bool DataSet::matchesFilter(int record) const
{
    return !filterActive() || m_filter->matches(cells(record));
}

// The view is m_order, minus records the filter rejects, then sorted by the bound keys. With no
// keys it keeps m_order's sequence.
std::vector<int> DataSet::computeView() const
{
    std::vector<int> view;
    // Filtering walks m_order, so only live records can appear in the view.
    if (filterActive()) {
        view.reserve(m_order.size());
        for (int r : m_order)
            if (m_filter->matches(cells(r)))
                view.push_back(r);
    } else {
        view = m_order;
    }
    // sortView needs at least one key, which this check guarantees.
    if (!m_sortKeys.empty())
        sortView(view);
    return view;
}

// Requires at least one bound sort key.
void DataSet::sortView(std::vector<int> &view) const
{
    // The first key travels with each item, so that most comparisons touch no
    // other memory; further keys are looked up on ties only.
    struct Item
    {
        SortCell first;
        int position;
    };
    const size_t n = view.size();
    // Number of keys beyond the first. rest holds those keys' cells, more per item, found through
    // each item's original position.
    const size_t more = m_sortKeys.size() - 1;
    std::vector<Item> items(n);
    // Cells of the extra keys, stored item by item: item i, key j+1 is at i*more+j.
    std::vector<SortCell> rest(n * more);
    for (size_t i = 0; i < n; ++i) {
        const QVariant *c = cells(view[i]);
        items[i] = Item{sortCell(c[m_sortKeys[0].field]), int(i)};
        for (size_t j = 0; j < more; ++j)
            rest[i * more + j] = sortCell(c[m_sortKeys[j + 1].field]);
    }
    // Worked example: with c > 0 (a sorts after b ascending), a descending key puts a first.
    const auto order = [](int c, bool descending) { return descending ? c > 0 : c < 0; };
    // Ties keep their order, so sorting is stable.
    std::sort(items.begin(), items.end(), [&](const Item &a, const Item &b) {
        if (const int c = compareCells(a.first, b.first))
            return order(c, m_sortKeys[0].descending);
        for (size_t j = 0; j < more; ++j) {
            if (const int c = compareCells(rest[size_t(a.position) * more + j], rest[size_t(b.position) * more + j]))
                return order(c, m_sortKeys[j + 1].descending);
        }
        // When every key ties, the original view position decides.
        return a.position < b.position;
    });
    std::vector<int> sorted(n);
    for (size_t i = 0; i < n; ++i)
        sorted[i] = view[size_t(items[i].position)];
    view.swap(sorted);
}

// Recomputes the view inside a reset and keeps the current record if it is still visible.
void DataSet::rebuildView()
{
    const int previous = currentRecord();
    {
        ResetNotice reset(*this);
        m_view = computeView();
        placeAfterRebuild(previous);
    }
    // The same record may now sit at another position, which afterCursorChange would not report,
    // so observers are told here.
    if (currentRecord() == previous)
        notifyCurrent();
    afterCursorChange(previous);
}

// Stays on the record when it is still in view, otherwise goes to the first.
void DataSet::placeAfterRebuild(int previous)
{
    // The record is looked up by number in the new view.
    const int index = previous >= 0 ? viewIndexOf(previous) : -1;
    if (index >= 0) {
        m_cur = index;
        m_bof = m_eof = false;
    } else {
        // bof is true when the cursor lands on the first record as well as when the view is empty.
        m_cur = m_view.empty() ? -1 : 0;
        m_bof = true;
        m_eof = m_view.empty();
    }
}

// ---------------------------------------------------------------- changes

bool DataSet::hasChanges() const
{
    // A pending insert counts even with nothing typed yet. An edit counts only once a value has
    // been set.
    if (m_state == State::Insert || (m_state == State::Edit && m_modified))
        return true;
    return std::any_of(m_status.begin(), m_status.end(),
                       [](quint8 s) { return s == Modified || s == Inserted || s == Deleted; });
}

// Writes deletes, then updates, then inserts, and returns the number of rows affected. Record
// statuses do not change here. After committing, acceptChanges must follow, or cancelChanges to
// drop the changes.
int DataSet::applyUpdates(Database &db, const QString &table, const QStringList &keyFields,
                          const QStringList &columns)
{
    checkActive();
    leaveRecord();
    // Turns an invalid-name error from sqltext into a DataSetError.
    const auto identifier = [](const QString &name) {
        try {
            return sqltext::checkIdentifier(name);
        } catch (const std::invalid_argument &) {
            fail(QStringLiteral("表名或字段名无效：") + name);
        }
    };
    const QString t = identifier(table);
    if (keyFields.isEmpty())
        fail(QStringLiteral("批量写回缺少关键字段"));
    std::vector<int> keys;
    // Key fields must be names accepted by checkIdentifier and must exist in the set.
    for (const QString &name : keyFields)
        keys.push_back(field(identifier(name)).index());
    std::vector<int> written;
    if (columns.isEmpty()) {
        for (const auto &f : m_fields)
            written.push_back(f->index());
    } else {
        for (const QString &name : columns)
            written.push_back(field(name).index());
    }
    // Every written column name is checked before anything is executed, even when there are no
    // changes to write.
    for (int c : written)
        identifier(m_fields[size_t(c)]->name());
    // Returns 0 without needing a transaction when there is nothing to write.
    if (!hasChanges())
        return 0;
    // Statements run one by one inside the caller's transaction. When one fails, the earlier ones
    // have still run, and rolling back is up to the caller.
    if (db.transactionDepth() == 0)
        fail(QStringLiteral("批量写回须在事务中进行"));

    const auto name = [this](int f) { return m_fields[size_t(f)]->name(); };
    // Builds Key=value text from the given key names, for error messages only.
    const auto keyText = [&](const QVariant *values) {
        QStringList parts;
        for (size_t i = 0; i < keys.size(); ++i)
            parts << keyFields[qsizetype(i)] + u'=' + datasetvalue::toText(values[keys[i]]);
        return parts.join(QStringLiteral(", "));
    };
    // WHERE on the old values: the key, and for an UPDATE the columns it changes.
    const auto where = [&](const std::vector<int> &criteria, const QVariant *old, QString &sql, Params &params) {
        // Old nulls are matched with IS NULL, because "= NULL" matches no row. Parameters are
        // named w0, w1 and so on by their position among the criteria.
        for (size_t i = 0; i < criteria.size(); ++i) {
            const int f = criteria[i];
            sql += (i == 0 ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + name(f);
            // Worked example: key ID=7 and Price changed from 10 to 12 gives "UPDATE t SET Price =
            // :s0 WHERE ID = :w0 AND Price = :w1" with s0=12, w0=7 and w1=10.
            if (old[f].isNull()) {
                sql += QStringLiteral(" IS NULL");
            } else {
                const QString p = QStringLiteral("w%1").arg(i);
                sql += QStringLiteral(" = :") + p;
                params.append(Param(p, old[f]));
            }
        }
    };
    int count = 0;
    // Each statement must affect exactly one row. None means the row was changed or removed
    // meanwhile, and more than one means the key is not unique. Either case throws.
    const auto expectOne = [&](int changed, const QVariant *old) {
        if (changed == 0)
            fail(QStringLiteral("表 %1 中的记录（%2）已被他人修改或删除").arg(t, keyText(old)));
        if (changed > 1)
            fail(QStringLiteral("表 %1 中有多条记录符合关键字段（%2）").arg(t, keyText(old)));
        count += changed;
    };
    // Keys fetched by an earlier call are dropped, so acceptChanges applies only this run's.
    m_fetchedKeys.clear();

    const int total = int(m_status.size());
    // Deletes are matched on the originals, so a record edited before it was deleted still finds
    // its database row.
    for (int r = 0; r < total; ++r) {
        if (m_status[size_t(r)] != Deleted)
            continue;
        const QVariant *old = originals(r);
        QString sql = QStringLiteral("DELETE FROM ") + t;
        Params params;
        where(keys, old, sql, params);
        expectOne(db.exec(sql, params), old);
    }
    // Updates set only the written columns that differ from the originals.
    for (int r = 0; r < total; ++r) {
        if (m_status[size_t(r)] != Modified)
            continue;
        const QVariant *old = originals(r);
        const QVariant *now = cells(r);
        std::vector<int> criteria = keys;
        QStringList sets;
        Params params;
        // A changed non-key column also joins the WHERE with its old value. A changed key column
        // is already there with its old value.
        for (int c : written) {
            if (datasetvalue::same(old[c], now[c]))
                continue;
            const QString p = QStringLiteral("s%1").arg(sets.size());
            sets << name(c) + QStringLiteral(" = :") + p;
            params.append(Param(p, now[c]));
            // Checks whether the changed column is a key, so it is not added to the criteria a
            // second time.
            if (std::find(keys.begin(), keys.end(), c) == keys.end())
                criteria.push_back(c);
        }
        // A Modified record whose changes fall outside the written columns sends no statement.
        if (sets.isEmpty())
            continue;
        QString sql = QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
        where(criteria, old, sql, params);
        expectOne(db.exec(sql, params), old);
    }
    // Inserts follow m_order, the order the records were inserted in.
    for (int r : m_order) {
        if (m_status[size_t(r)] != Inserted)
            continue;
        const QVariant *now = cells(r);
        // Key columns are always included, even when columns leaves them out.
        std::vector<int> targets = written;
        for (int k : keys)
            if (std::find(targets.begin(), targets.end(), k) == targets.end())
                targets.push_back(k);
        QStringList names, values;
        Params params;
        for (int c : targets) {
            // Nulls are left out, so that the column's default applies.
            if (now[c].isNull())
                continue;
            const QString p = QStringLiteral("v%1").arg(params.size());
            names << name(c);
            values << u':' + p;
            params.append(Param(p, now[c]));
        }
        // With every value null, the row is inserted with DEFAULT VALUES.
        QString sql = QStringLiteral("INSERT INTO ") + t
            + (names.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                               : QStringLiteral(" (%1) VALUES (%2)").arg(names.join(QStringLiteral(", ")),
                                                                        values.join(QStringLiteral(", "))));
        // Key columns left null are taken as filled in by the database.
        std::vector<int> generated;
        for (int k : keys)
            if (now[k].isNull())
                generated.push_back(k);
        // With every key known, the row count is checked like any other statement.
        if (generated.empty()) {
            expectOne(db.exec(sql, params), now);
            continue;
        }
        // A key the database numbers itself comes back for later updates.
        QStringList returning;
        for (int k : generated)
            returning << name(k);
        // Requires a database that accepts INSERT ... RETURNING. For example, a null ID with Name
        // set gives "INSERT INTO t (Name) VALUES (:v0) RETURNING ID".
        sql += QStringLiteral(" RETURNING ") + returning.join(QStringLiteral(", "));
        SqlCursor cursor = db.query(sql, params);
        if (!cursor.next())
            fail(QStringLiteral("表 %1 未返回新记录的关键字段").arg(t));
        // Returned keys are converted to the fields' kinds and queued. They reach the cells only
        // in acceptChanges.
        for (size_t i = 0; i < generated.size(); ++i) {
            const Field &f = *m_fields[size_t(generated[i])];
            m_fetchedKeys.push_back(
                {r, f.index(), datasetvalue::convert(cursor.value(int(i)), f.kind(), f.name())});
        }
        // A RETURNING insert counts as one row, since no row count is checked.
        ++count;
    }
    return count;
}

// Makes the current cells the new originals after a successful write-back.
void DataSet::acceptChanges()
{
    checkActive();
    // A record being inserted right now was not part of the write-back, so it stays Inserted.
    const int inserting = m_state == State::Insert ? currentRecord() : -1;
    // Fetched keys are stored only into records still Inserted; one cancelled in the meantime is
    // skipped.
    for (const FetchedKey &k : m_fetchedKeys) {
        if (m_status[size_t(k.record)] != Inserted)
            continue;
        cells(k.record)[k.field] = k.value;
        const int index = viewIndexOf(k.record);
        if (index >= 0)
            notifyRow(&DataSetObserver::recordChanged, index);
    }
    m_fetchedKeys.clear();
    // Modified and Inserted records become Unchanged, and Deleted ones are discarded.
    const int total = int(m_status.size());
    for (int r = 0; r < total; ++r) {
        switch (m_status[size_t(r)]) {
        case Modified:
            m_status[size_t(r)] = Unchanged;
            break;
        // The record being inserted keeps its Inserted status and pending state.
        case Inserted:
            if (r != inserting)
                m_status[size_t(r)] = Unchanged;
            break;
        case Deleted:
            discard(r);
            break;
        default:
            break;
        }
    }
    m_originals.clear();
    m_baseOrder = m_order;
    // The record being inserted stays out of m_baseOrder, so cancelChanges still removes it.
    if (inserting >= 0)
        m_baseOrder.erase(std::find(m_baseOrder.begin(), m_baseOrder.end(), inserting));
}

// Returns every record to its state at load or at the last acceptChanges: inserts vanish, and
// edits and deletes are undone.
void DataSet::cancelChanges()
{
    checkActive();
    // An edit in progress is dropped first, and an unposted insert is discarded along with it.
    cancel();
    const int previous = currentRecord();
    {
        ResetNotice reset(*this);
        const int total = int(m_status.size());
        for (int r = 0; r < total; ++r) {
            const quint8 s = m_status[size_t(r)];
            if (s == Inserted) {
                discard(r);
                continue;
            }
            if (s != Modified && s != Deleted)
                continue;
            const auto it = m_originals.find(r);
            if (it != m_originals.end())
                std::copy(it->second.begin(), it->second.end(), cells(r));
            m_status[size_t(r)] = Unchanged;
        }
        m_originals.clear();
        m_fetchedKeys.clear();
        // Restoring m_baseOrder brings deleted records back to their former places and removes
        // inserted ones.
        m_order = m_baseOrder;
        m_view = computeView();
        placeAfterRebuild(previous);
    }
    // As in rebuildView, the current record may have moved to another position.
    if (currentRecord() == previous)
        notifyCurrent();
    afterCursorChange(previous);
}

// ---------------------------------------------------------------- copies

std::unique_ptr<DataSet> DataSet::clone() const
{
    // Copies the field settings, query, sort and filter. Observers and event handlers are not
    // copied.
    auto c = std::make_unique<DataSet>();
    for (const auto &f : m_fields) {
        auto copy = std::unique_ptr<Field>(new Field(c.get(), f->m_name, f->m_kind, f->m_index));
        copy->m_label = f->m_label;
        copy->m_width = f->m_width;
        copy->m_visible = f->m_visible;
        copy->m_readOnly = f->m_readOnly;
        copy->m_format = f->m_format;
        c->m_fields.push_back(std::move(copy));
    }
    c->m_db = m_db;
    c->m_sql = m_sql;
    c->m_params = m_params;
    c->m_sortText = m_sortText;
    c->m_sortKeys = m_sortKeys;
    c->m_filterText = m_filterText;
    c->m_filtered = m_filtered;
    // The copy parses its own filter from the text rather than sharing the expression. It is bound
    // now only when the source is open; otherwise binding happens when the copy is opened.
    if (m_filter) {
        c->m_filter = std::make_unique<FilterExpression>(m_filterText);
        if (isActive())
            c->bindSortAndFilter(c->m_sortKeys, c->m_filter.get());
    }
    // A closed source gives a closed copy with the same definition.
    if (!isActive())
        return c;
    c->m_width = m_width;
    // Whole pages are copied, including the unused slots of the last page.
    const size_t pageCells = size_t(PageRecords) * size_t(std::max(m_width, 1));
    for (const auto &page : m_pages) {
        auto copy = std::make_unique<QVariant[]>(pageCells);
        std::copy(page.get(), page.get() + pageCells, copy.get());
        c->m_pages.push_back(std::move(copy));
    }
    c->m_status = m_status;
    c->m_originals = m_originals;
    c->m_order = m_order;
    c->m_baseOrder = m_baseOrder;
    c->m_view = m_view;
    c->m_cur = m_cur;
    c->m_bof = m_bof;
    c->m_eof = m_eof;
    c->m_fetchedKeys = m_fetchedKeys;
    // A new generation, so the source's bookmarks do not work on the copy.
    c->m_generation = ++g_generation;
    c->m_state = State::Browse;
    // A record being edited is copied as if posted.
    const int r = currentRecord();
    // The cells already hold the edited values, so the copy records the pre-edit snapshot as
    // originals. An insert in progress is copied as a pending Inserted record.
    if (editDiffers()) {
        c->m_status[size_t(r)] = Modified;
        c->m_originals[r] = m_editBackup;
    }
    return c;
}
