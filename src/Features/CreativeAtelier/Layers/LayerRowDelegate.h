#pragma once

#include <QStyledItemDelegate>

namespace vantle {

class ProjectEditor;
class WorkspaceState;

// Draws the layers panel's rows (section headers, the fixed rows with symbol, title, detail and
// lock marker, the decoration rows with symbol, name and the lock and visibility buttons) from
// the design tokens, and turns clicks on a row's buttons and double clicks on its name into the
// row's actions. The rename field is the row's editor, opened by the panel. Main thread only.
class LayerRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Part { none, name, lockButton, visibilityButton };

    LayerRowDelegate(ProjectEditor& editor, WorkspaceState& workspace, QObject* parent = nullptr);

    // Where a point of a decoration row falls.
    static Part partAt(const QRect& row, const QPoint& point);
    static QRect buttonRect(const QRect& row, Part button);
    static QRect nameRect(const QRect& row);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    // The name field ends itself through the row's commit; Qt's own handling of Return, Escape and
    // focus loss on editors would close it behind the workspace's back.
    bool eventFilter(QObject*, QEvent*) override { return false; }

private:
    ProjectEditor& m_editor;
    WorkspaceState& m_workspace;
};

} // namespace vantle
