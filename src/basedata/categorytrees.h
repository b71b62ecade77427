#pragma once

#include "framework/frmtypebase.h"
#include "framework/frmtypeedit.h"

class TDBMemo;

// The six category trees and their node dialogs: configurations of the tree
// base over the category tables. Opened by a window other than the main
// window, a double-click on a category returns it (pick mode).

class TfrmSupplierTypeEdit : public TfrmTypeEdit
{
    Q_OBJECT
public:
    explicit TfrmSupplierTypeEdit(QWidget *owner = nullptr);
};

class TfrmSupplierType : public TfrmTypeBase
{
    Q_OBJECT
public:
    explicit TfrmSupplierType(QWidget *owner = nullptr);
};

class TfrmClientTypEdit : public TfrmTypeEdit
{
    Q_OBJECT
public:
    explicit TfrmClientTypEdit(QWidget *owner = nullptr);
};

class TfrmClientTpye : public TfrmTypeBase
{
    Q_OBJECT
public:
    explicit TfrmClientTpye(QWidget *owner = nullptr);
};

class TfrmGoodsTypEdit : public TfrmTypeEdit
{
    Q_OBJECT
public:
    explicit TfrmGoodsTypEdit(QWidget *owner = nullptr);
};

class TfrmGoodsType : public TfrmTypeBase
{
    Q_OBJECT
public:
    explicit TfrmGoodsType(QWidget *owner = nullptr);
};

class TfrmDepartmentEdit : public TfrmTypeEdit
{
    Q_OBJECT
public:
    explicit TfrmDepartmentEdit(QWidget *owner = nullptr);
};

// F2 shows or hides the development menu, as in the organisation dialog.
class TfrmDepartMent : public TfrmTypeBase
{
    Q_OBJECT
public:
    explicit TfrmDepartMent(QWidget *owner = nullptr);
    bool FormKeyDown(QKeyEvent *event) override;
};

class TfrmExpenseTypeEdit : public TfrmTypeEdit
{
    Q_OBJECT
public:
    explicit TfrmExpenseTypeEdit(QWidget *owner = nullptr);
};

class TfrmExpenseType : public TfrmTypeBase
{
    Q_OBJECT
public:
    explicit TfrmExpenseType(QWidget *owner = nullptr);
};

// Subjects carry a note ("科目注释").
class TfrmAccountObjEdit : public TfrmTypeEdit
{
    Q_OBJECT
public:
    explicit TfrmAccountObjEdit(QWidget *owner = nullptr);
    TDBMemo *suidbMemo;
};

// The system's own subjects (SysFlag 1) are neither changed nor deleted. New
// subjects may go at the top too: an account set without subjects needs them.
class TfrmAccountObj : public TfrmTypeBase
{
    Q_OBJECT
public:
    explicit TfrmAccountObj(QWidget *owner = nullptr);
    void bEditExecute() override;
    void bDeleteOrderExecute() override;

private:
    bool isSystemSubject();
};
