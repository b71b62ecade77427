#pragma once

#include "framework/frmselect.h"

// The entity pickers: configurations of the picker base over the catalogue's
// "SQLSelect..." texts, each with its category tree, the module whose rights
// govern adding and editing, and its edit dialog where one exists. The
// look-ups open them through the picker service by class name.

class TfrmSelectEmployee : public TfrmSelect
{
    Q_OBJECT
public:
    explicit TfrmSelectEmployee(QWidget *owner = nullptr);
};

// Offers only the clients the operator may see; no edit button.
class TfrmSelectClient : public TfrmSelect
{
    Q_OBJECT
public:
    explicit TfrmSelectClient(QWidget *owner = nullptr);
    void IniForm() override;
};

class TfrmSelectSupplier : public TfrmSelect
{
    Q_OBJECT
public:
    explicit TfrmSelectSupplier(QWidget *owner = nullptr);
};

class TfrmSelectRePay : public TfrmSelect
{
    Q_OBJECT
public:
    explicit TfrmSelectRePay(QWidget *owner = nullptr);
};

class TfrmSelectStore : public TfrmSelect
{
    Q_OBJECT
public:
    explicit TfrmSelectStore(QWidget *owner = nullptr);
};

// Opens on a top-level category: the first (income) when ExpenseIsIncome is
// set, else the second; the root when there is no such category.
class TfrmSelectExpense : public TfrmSelect
{
    Q_OBJECT
public:
    explicit TfrmSelectExpense(QWidget *owner = nullptr);

protected:
    void FormShow() override;
};

class TfrmSelectGoodsOne : public TfrmSelect
{
    Q_OBJECT
public:
    explicit TfrmSelectGoodsOne(QWidget *owner = nullptr);
};

class TfrmSelectCards : public TfrmSelect
{
    Q_OBJECT
public:
    explicit TfrmSelectCards(QWidget *owner = nullptr);
};

class TfrmSelectQTShop : public TfrmSelect
{
    Q_OBJECT
public:
    explicit TfrmSelectQTShop(QWidget *owner = nullptr);
};

class TfrmSelectCashier : public TfrmSelect
{
    Q_OBJECT
public:
    explicit TfrmSelectCashier(QWidget *owner = nullptr);
};

class TfrmSelectWCenter : public TfrmSelect
{
    Q_OBJECT
public:
    explicit TfrmSelectWCenter(QWidget *owner = nullptr);
};

class TfrmSelectProcess : public TfrmSelect
{
    Q_OBJECT
public:
    explicit TfrmSelectProcess(QWidget *owner = nullptr);
};

// The bill types of the numbering table; neither adds nor edits.
class TfrmSelectTableName : public TfrmSelect
{
    Q_OBJECT
public:
    explicit TfrmSelectTableName(QWidget *owner = nullptr);
};

// A picker of several rows: "选择", a double-click or Enter hands every
// selected row to the owner through rowChosen, one signal a row in the order
// of the selection, before the picker closes (the window messages 2136 and
// 2137 of old: the row's key as an integer and 1). The results hold the
// current row, as in every picker.
class TfrmSelectMulti : public TfrmSelect
{
    Q_OBJECT
public:
    TfrmSelectMulti(const QString &componentName, int message, QWidget *owner);

    const int intMessage;          // 2136 goods, 2137 employees
    QList<QVariantMap> chosenRows; // the rows handed on, with their columns

    void suibtSelectClick() override;
    bool FormKeyDown(QKeyEvent *event) override;

Q_SIGNALS:
    void rowChosen(int message, qint64 key, int flag);

protected:
    // Hands on these rows of the list (0-based) and closes.
    void sendRows(const QList<int> &rows);
};

class TfrmSelectGoods : public TfrmSelectMulti
{
    Q_OBJECT
public:
    explicit TfrmSelectGoods(QWidget *owner = nullptr);
};

// A double-click on a department hands on every employee listed, that is of
// the department and those below it.
class TfrmselectMutilEmploy : public TfrmSelectMulti
{
    Q_OBJECT
public:
    explicit TfrmselectMutilEmploy(QWidget *owner = nullptr);
};

// Runs a multi-row picker for the picker service: the result's rows are the
// rows handed on.
PickResult runMultiSelect(TfrmSelectMulti &picker, const PickRequest &request);

template<typename T>
PickResult pickRowsWith(const PickRequest &request)
{
    T picker(QApplication::activeWindow());
    return runMultiSelect(picker, request);
}
