/*
 * Declares the property editor widget for the report designer. It holds two form pages in a
 * stacked widget: one for an object and one for a band. The editors on them are kept as member
 * pointers, so that showSelection can fill them and the apply methods can read them back. The
 * panel keeps its Designer pointer and a loading flag beside the editors.
 */
#pragma once

#include <QtWidgets/QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace report {

class Designer;

// The properties of the selected object or band. Every edit goes back to the
// designer at once.
class PropertyPanel : public QWidget
{
    Q_OBJECT

public:
    explicit PropertyPanel(Designer *designer);
    // Shows the designer's selection; values already shown are left alone, so
    // typing is not disturbed.
    void showSelection();

private:
    QFormLayout *addFormPage();
    void buildItemPage();
    void buildBandPage();
    void applyItem();
    void applyBand();
    void loadPicture();

    Designer *m_designer;
    bool m_loading = false;
    QStackedWidget *m_pages = nullptr;

    QFormLayout *m_itemForm = nullptr;
    QLabel *m_kind = nullptr;
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_text = nullptr;
    // Position and size editors share one declaration; like every editor pointer here, each starts
    // null until its page is built.
    QDoubleSpinBox *m_x = nullptr, *m_y = nullptr, *m_w = nullptr, *m_h = nullptr;
    QFontComboBox *m_family = nullptr;
    QDoubleSpinBox *m_size = nullptr;
    QCheckBox *m_bold = nullptr, *m_italic = nullptr, *m_underline = nullptr;
    QComboBox *m_halign = nullptr, *m_valign = nullptr;
    // Four frame check boxes, all null by the empty brace initialiser.
    QCheckBox *m_frame[4] = {};
    QDoubleSpinBox *m_lineWidth = nullptr;
    QComboBox *m_format = nullptr;
    QCheckBox *m_wordWrap = nullptr, *m_canGrow = nullptr;
    QLineEdit *m_fill = nullptr;
    QComboBox *m_barcode = nullptr;
    QCheckBox *m_showText = nullptr;
    QPushButton *m_picture = nullptr;
    QCheckBox *m_keepAspect = nullptr;

    // Band page editors, kept apart from the object page ones above.
    QFormLayout *m_bandForm = nullptr;
    QLabel *m_bandKind = nullptr;
    QLineEdit *m_bandName = nullptr;
    QDoubleSpinBox *m_bandHeight = nullptr;
    QComboBox *m_dataSource = nullptr;
    QLineEdit *m_condition = nullptr, *m_linkField = nullptr, *m_masterField = nullptr;
    QCheckBox *m_newPage = nullptr;
};

} // namespace report
