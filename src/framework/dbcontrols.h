#pragma once

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <memory>

#include "platform/database.h"

class DataSet;
class DataFieldLink;

// Controls bound to a field of a data set by name: they show the current
// record's value and write what the operator types into it. The first input
// on a browsing set starts editing (an empty set gets a new record). A
// read-only control never writes.
class DataAware
{
public:
    virtual ~DataAware();
    void setDataField(DataSet *dataSet, const QString &fieldName);
    DataSet *dataSet() const;
    QString dataField() const;
    // The field is remembered also without a data set, to be bound later.
    // Shows the field's current value again.
    void refresh();

protected:
    DataAware();
    // The value shown / the value to write.
    virtual void showValue(const QVariant &value) = 0;
    // Writes into the field; false when the set refused (the value shown is put back).
    bool writeValue(const QVariant &value);
    virtual bool isReadOnlyControl() const = 0;
    bool refreshing() const { return m_refreshing; }

private:
    friend class DataFieldLink;
    std::unique_ptr<DataFieldLink> m_link;
    QString m_fieldName;
    bool m_refreshing = false;
    bool m_writing = false;
};

class TDBEdit : public QLineEdit, public DataAware
{
    Q_OBJECT
public:
    explicit TDBEdit(QWidget *parent = nullptr);

protected:
    void showValue(const QVariant &value) override;
    bool isReadOnlyControl() const override { return isReadOnly() || !isEnabled(); }
};

class TDBCheckBox : public QCheckBox, public DataAware
{
    Q_OBJECT
public:
    explicit TDBCheckBox(const QString &caption, QWidget *parent = nullptr);

protected:
    void showValue(const QVariant &value) override;
    bool isReadOnlyControl() const override { return !isEnabled() || property("readOnly").toBool(); }
};

class TDBMemo : public QPlainTextEdit, public DataAware
{
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent = nullptr);

protected:
    void showValue(const QVariant &value) override;
    bool isReadOnlyControl() const override { return isReadOnly() || !isEnabled(); }
};

// An editable combo box: the chosen or typed text is the value.
class TDBComboBox : public QComboBox, public DataAware
{
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget *parent = nullptr);

protected:
    void showValue(const QVariant &value) override;
    bool isReadOnlyControl() const override { return !isEnabled() || property("readOnly").toBool(); }
};

// A drop-down list that shows the text of a row of another table and stores
// its key (a shop by its name, stored as ShopNo). Only listed keys are chosen.
class TDBLookupComboBox : public QComboBox, public DataAware
{
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget *parent = nullptr);
    // The rows offered: key and text. The field's value is shown again.
    void setLookupRows(const QList<QPair<QVariant, QString>> &rows);
    // The rows of a query whose first column is the key and second the text.
    void loadLookup(Database &db, const QString &sql, const Params &params = {});
    QVariant currentKey() const;

protected:
    void showValue(const QVariant &value) override;
    bool isReadOnlyControl() const override { return !isEnabled() || property("readOnly").toBool(); }
};

// Every data-aware control below `widget`.
QList<DataAware *> dataAwareControls(QWidget *widget);
