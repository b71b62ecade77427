#pragma once

#include "report/datasource.h"
#include "report/reporttemplate.h"

#include <QtCore/QMap>
#include <QtCore/QVariantMap>
#include <QtWidgets/QMainWindow>

#include <functional>
#include <memory>

class QGraphicsScene;
class QGraphicsView;
class QTableWidget;
class QTreeWidget;

namespace report {

class DesignerScene;
class PropertyPanel;

// The page a new template starts from: title, column header, data, summary and
// page numbers.
Template blankTemplate();

// The template designer: bands down the page, objects placed, moved and sized
// with the mouse, their text, font, alignment, frame and format in the property
// panel, page set-up, variables, save and load. Every user action is also a
// method, so that the template manager and tests drive it without a mouse.
class Designer : public QMainWindow
{
    Q_OBJECT

public:
    // Called by "保存" with the template's bytes; false when it could not store
    // them (the handler shows why). Without a handler the designer saves to its file.
    using SaveHandler = std::function<bool(const QByteArray &blob)>;

    explicit Designer(QWidget *parent = nullptr);
    ~Designer() override;

    const Template &templ() const { return m_template; }
    void setTemplate(const Template &t);
    bool isModified() const { return m_modified; }

    // The data the template is designed against: its fields are listed for
    // insertion and the preview prints them.
    void setDataSources(const QMap<QString, std::shared_ptr<const DataSource>> &sources);
    // Values of the caller's variables ("操作员") for the preview.
    void setPreviewVariables(const QVariantMap &values);
    QStringList dataSourceNames() const { return m_sources.keys(); }

    int addBand(BandKind kind); // returns its index
    void removeBand(int band);
    // Changes a band's settings (its items are kept).
    void setBandSettings(int band, const Band &settings);

    // Adds an object with a default look; returns its index in the band.
    int addItem(int band, ItemKind kind, const QRectF &rectMm);
    void removeItem(int band, int item);
    void setItem(int band, int item, const Item &value);
    // Moves an object by a distance in millimetres, snapped to half millimetres.
    void moveItem(int band, int item, const QPointF &deltaMm);
    void resizeItem(int band, int item, const QSizeF &sizeMm);
    // Moves an object to another band at a position in that band; returns its new index.
    int moveItemToBand(int band, int item, int toBand, const QPointF &posMm);
    // Adds "[Source.Field]": to the selected text object, or as a new text object.
    void insertField(const QString &source, const QString &field);

    void setPageSetup(const PageSetup &page);
    void setVariables(const QList<Variable> &variables);

    // The selected object (band, item), item -1 when a band itself is selected.
    QPair<int, int> selection() const { return m_selection; }
    void select(int band, int item = -1);

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &path) { m_fileName = path; }
    void setSaveHandler(SaveHandler handler) { m_saveHandler = std::move(handler); }
    bool save();
    bool saveAs(const QString &path);
    // Loads a template file; a foreign or damaged one is refused with its message.
    bool open(const QString &path);
    void preview();
    // Shows the designer modally and returns when it is closed (the template
    // manager's "修 改").
    void showModal();

    QGraphicsView *view() const { return m_view; }
    DesignerScene *scene() const { return m_scene; }
    PropertyPanel *propertyPanel() const { return m_panel; }

    // Called by the scene when the mouse has moved or sized an object or a band.
    void objectDragged(int band, int item, const QRectF &sceneRect);
    void bandResized(int band, double heightMm);

Q_SIGNALS:
    void templateChanged();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void changed(bool rebuildScene = true);
    void rebuild();
    void refreshPanels();
    void updateTitle();
    int currentBand() const;
    void insertItemAction(ItemKind kind);
    void pageSetupDialog();
    void openWithDialog();
    void saveAsWithDialog();
    void newTemplate();
    void applyVariablesTable();

    Template m_template;
    QMap<QString, std::shared_ptr<const DataSource>> m_sources;
    QVariantMap m_previewVariables;
    QPair<int, int> m_selection{-1, -1};
    QString m_fileName;
    SaveHandler m_saveHandler;
    std::function<void()> m_closed; // ends showModal()
    bool m_modified = false;
    bool m_refreshing = false;

    DesignerScene *m_scene = nullptr;
    QGraphicsView *m_view = nullptr;
    PropertyPanel *m_panel = nullptr;
    QTableWidget *m_variables = nullptr;
    QTreeWidget *m_fields = nullptr;
};

} // namespace report
