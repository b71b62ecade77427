#pragma once

#include "platform/database.h"
#include "platform/decimal.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

class DataSet;
class FilterExpression;

// Refusals of the data set: a missing field, an edit outside edit state, a
// malformed filter or sort, a row that changed underneath a write-back.
class DataSetError : public std::runtime_error
{
public:
    explicit DataSetError(const QString &message);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// One column of a data set. Value access works on the data set's current record.
class Field
{
public:
    Field(const Field &) = delete;
    Field &operator=(const Field &) = delete;

    const QString &name() const { return m_name; }
    FieldKind kind() const { return m_kind; }
    int index() const { return m_index; }
    DataSet &dataSet() const { return *m_dataSet; }

    // What grids show; the label defaults to the name, a width of 0 lets the
    // grid choose, an empty format shows the natural text.
    const QString &displayLabel() const { return m_label; }
    void setDisplayLabel(const QString &label);
    int displayWidth() const { return m_width; }
    void setDisplayWidth(int width);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    // "0.00", "#,##0.00", "0.##" for numbers; "yyyy-MM-dd" and the like for dates.
    const QString &displayFormat() const { return m_format; }
    void setDisplayFormat(const QString &format);

    // The current record's value: qint64, Decimal, QString (dates as ISO text),
    // QByteArray, or a null QVariant; null when there is no current record.
    QVariant value() const;
    // The value as read from the database (or at the last acceptChanges).
    QVariant oldValue() const;
    bool isNull() const;
    QString asString() const;        // null gives ""
    qint64 asInteger() const;        // null gives 0, decimals are rounded
    Decimal asDecimal() const;       // null gives 0
    QDate asDate() const;            // invalid unless the text is an ISO date
    QDateTime asDateTime() const;
    bool asBool() const;             // non-zero
    QString displayText() const;     // the current value through displayFormat
    QString displayText(const QVariant &value) const;

    // Only in edit or insert state; converts to the field's kind (text to a
    // number, QDate to "yyyy-MM-dd", bool to 1/0) and calls onChange when the
    // value really changed. Throws DataSetError otherwise.
    void setValue(const QVariant &value);
    void clear() { setValue(QVariant()); }

    // Called after the value changed. Detach by saving it, setting nullptr and
    // restoring it later.
    std::function<void(Field &)> onChange;

private:
    friend class DataSet;
    Field(DataSet *dataSet, const QString &name, FieldKind kind, int index);
    template<typename T>
    void update(T &property, const T &value);

    DataSet *m_dataSet;
    QString m_name;
    FieldKind m_kind;
    int m_index;
    QString m_label;
    int m_width = 0;
    bool m_visible = true;
    bool m_readOnly = false;
    QString m_format;
};

// A position in a data set that survives sorting, filtering and insertions.
struct Bookmark
{
    quint64 generation = 0;
    int record = -1;
    bool isNull() const { return record < 0; }
    bool operator==(const Bookmark &) const = default;
};

struct LocateOptions
{
    bool caseInsensitive = false;
    bool partialKey = false; // text fields: the value starts with the key
};

// Told about every change of a data set, so that views follow it. Row numbers
// are positions in the data set's view (after filter and sort). While controls
// are disabled only a reset is reported, once they are enabled again.
class DataSetObserver
{
public:
    virtual void dataSetAboutToReset() {}
    virtual void dataSetReset() {}
    virtual void recordAboutToBeInserted(int row) {}
    virtual void recordInserted(int row) {}
    virtual void recordAboutToBeRemoved(int row) {}
    virtual void recordRemoved(int row) {}
    virtual void recordChanged(int row) {}
    virtual void currentChanged(int row) {}
    virtual void fieldChanged(int field) {} // a display property
    virtual void dataSetDestroyed() {}

protected:
    ~DataSetObserver() = default;
};

// The client-side data set: every row of a query held in memory, browsed
// through a cursor, edited, sorted and filtered locally, and written back in
// one batch by key.
//
// Records keep their place when posted; a set Sort applies when it is set and
// on open. A posted record that no longer matches the filter leaves the view.
// Moving off a record in edit or insert state posts it, unless nothing was
// changed, in which case an inserted record is dropped again.
class DataSet
{
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class RecordStatus { Unchanged, Modified, Inserted, Deleted };

    DataSet();
    ~DataSet();
    DataSet(const DataSet &) = delete;
    DataSet &operator=(const DataSet &) = delete;

    // Reads every row at once. Fields of the same name as before keep their
    // Field object, display properties and handlers; others are replaced.
    void open(Database &db, const QString &sql, const Params &params = {});
    // Opens the same statement again, staying on the same record number.
    void requery();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    const QString &sql() const { return m_sql; }

    // A set built in memory: addField while inactive, then createDataSet.
    Field &addField(const QString &name, FieldKind kind);
    void createDataSet();

    int fieldCount() const { return int(m_fields.size()); }
    int fieldIndex(const QString &name) const; // without regard to case; -1 when absent
    Field &field(const QString &name);         // throws DataSetError when absent
    const Field &field(const QString &name) const;
    Field &field(int index);
    const Field &field(int index) const;
    Field *findField(const QString &name);
    QStringList fieldNames() const;

    // Cursor, with Delphi's bof/eof: next() on the last record sets eof and
    // stays; an empty set is both bof and eof.
    void first();
    void next();
    void prior();
    void last();
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    int recNo() const { return m_cur + 1; } // 1-based, 0 without records
    void setRecNo(int recNo);
    // Fields "A;B" equal to the values; moves and returns true, or stays.
    bool locate(const QString &fieldNames, const QVariantList &values, LocateOptions options = {});

    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark &bookmark) const; // the record exists and is in view
    void gotoBookmark(const Bookmark &bookmark);        // throws DataSetError when not valid

    void append();
    void insert(); // before the current record
    void edit();   // on an empty set, appends
    void post();   // beforePost may throw to refuse
    void cancel();
    void remove();
    // Removes every record; the rows read from the database become deletes.
    void emptyDataSet();
    RecordStatus recordStatus() const;

    // "A ASC,B DESC"; empty for the original order. Nulls first ascending.
    void setSort(const QString &sort);
    const QString &sort() const { return m_sortText; }
    // Comparisons, Null, Like, And, Or, Not, parentheses; parsed here, so a
    // syntax error or an unknown field is thrown at once. Text compares
    // without regard to case, as the original database did.
    void setFilter(const QString &filter);
    const QString &filter() const { return m_filterText; }
    void setFiltered(bool filtered);
    bool filtered() const { return m_filtered; }

    // Writes the pending changes inside the caller's transaction: DELETE and
    // UPDATE by the original key (an UPDATE also checks the old values of the
    // columns it changes), then INSERT of the non-null values. Key fields that
    // are null in an inserted record are read back from the database. Throws
    // DataSetError when a row changed or vanished underneath. Returns the rows
    // written. Call acceptChanges after the commit; after a rollback the
    // changes stay pending.
    int applyUpdates(Database &db, const QString &table, const QStringList &keyFields,
                     const QStringList &columns = {});
    void acceptChanges();
    // Including a changed record not posted yet.
    bool hasChanges() const;
    // Back to the state of the last open or acceptChanges.
    void cancelChanges();

    // An independent copy of fields, records (with their pending changes),
    // sort and filter; handlers and observers are not copied.
    std::unique_ptr<DataSet> clone() const;

    // Nestable; while disabled, observers get no per-row notices and one reset
    // when enabled again. Events still fire.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

    // For models: the value at a position of the view, and moving there.
    QVariant value(int viewIndex, int field) const;
    void setCurrentByIndex(int viewIndex);
    int currentIndex() const { return m_cur; } // -1 without records
    void addObserver(DataSetObserver *observer);
    void removeObserver(DataSetObserver *observer);

    // Called synchronously; the data set is passed in.
    std::function<void(DataSet &)> afterOpen;
    std::function<void(DataSet &)> afterScroll; // the current record changed
    std::function<void(DataSet &)> afterInsert; // a new record is current: fill defaults
    std::function<void(DataSet &)> beforePost;  // may throw to refuse
    std::function<void(DataSet &)> afterPost;
    std::function<void(DataSet &)> beforeDelete;

private:
    friend class Field;
    struct SortKey
    {
        QString name;
        int field = -1;
        bool descending = false;
    };
    enum Status : quint8 { Unchanged, Modified, Inserted, Deleted, Discarded };
    class ResetNotice;

    void checkActive() const;
    void checkEditing() const;
    int currentRecord() const { return m_cur >= 0 ? m_view[size_t(m_cur)] : -1; }
    QVariant *cells(int record);
    const QVariant *cells(int record) const;
    int newRecord(Status status);
    void discard(int record);
    const QVariant *originals(int record) const;
    int viewIndexOf(int record) const;

    void clearRecords();
    void load(Database &db, const QString &sql, const Params &params, int startRecNo);
    void setupFields(const SqlCursor &cursor);
    void settleKind(int field);
    void bindSortAndFilter(std::vector<SortKey> &keys, FilterExpression *filter) const;
    bool filterActive() const;
    bool matchesFilter(int record) const;
    std::vector<int> computeView() const;
    void sortView(std::vector<int> &view) const;
    void rebuildView();
    void placeAfterRebuild(int previousRecord);

    // Posts a changed record, drops an untouched one; then moving may go on.
    void leaveRecord();
    void moveToRecord(int record);
    void placeCursor(int index, bool bof, bool eof, int previousRecord);
    void afterCursorChange(int previousRecord);
    void startInsert(bool appendAtEnd);
    bool editDiffers() const;
    void removeFromView(int index);
    void fire(const std::function<void(DataSet &)> &event);

    void notifyReset(bool begin);
    void notifyRow(void (DataSetObserver::*notice)(int), int row);
    void notifyCurrent();
    void notifyField(int field);

    std::vector<std::unique_ptr<Field>> m_fields;
    State m_state = State::Inactive;
    Database *m_db = nullptr;
    QString m_sql;
    Params m_params;

    // Records by id, in pages of fixed size; ids are never reused while open.
    int m_width = 0;
    std::vector<std::unique_ptr<QVariant[]>> m_pages;
    std::vector<quint8> m_status;
    std::unordered_map<int, std::vector<QVariant>> m_originals;
    std::vector<int> m_order;     // live records in their own order
    std::vector<int> m_baseOrder; // the order at the last open or accept
    std::vector<int> m_view;      // what the cursor walks: filtered, sorted
    int m_cur = -1;
    bool m_bof = true;
    bool m_eof = true;
    quint64 m_generation = 0;

    std::vector<QVariant> m_editBackup;
    bool m_modified = false;
    int m_returnRecord = -1; // current before an insert, for cancel

    QString m_sortText;
    std::vector<SortKey> m_sortKeys;
    QString m_filterText;
    bool m_filtered = false;
    std::unique_ptr<FilterExpression> m_filter;

    struct FetchedKey
    {
        int record;
        int field;
        QVariant value;
    };
    std::vector<FetchedKey> m_fetchedKeys;

    int m_disabled = 0;
    bool m_pendingReset = false;
    bool m_pendingCurrent = false;
    std::vector<DataSetObserver *> m_observers;
};
