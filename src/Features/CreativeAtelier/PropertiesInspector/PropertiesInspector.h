#pragma once

#include "Features/CreativeAtelier/PropertiesInspector/InspectorContext.h"
#include "Features/CreativeAtelier/PropertiesInspector/InspectorTarget.h"

#include <QPointer>
#include <QScrollArea>
#include <QThreadPool>

namespace vantle {

class DSLabel;
class SymbolView;

// The design page's inspector column: a header naming the selection (a symbol and a title) over
// the inspector that edits it, in a vertical scroll view on the surface colour. It owns no data
// and changes nothing itself.
//
// The selection is resolved again on every change of the selection or the project. The header
// follows at once; the inspector below is replaced only when it would edit something else (its
// kind, the layer's id or the layer's kind of content changed), so a focused field or a slider in
// a drag is never destroyed by an edit. Before one is replaced, focus leaves it: text typed there
// commits to what it was typed for.
class PropertiesInspector : public QScrollArea {
    Q_OBJECT

public:
    // Pictures chosen in the inspectors are read and decoded on `workers`.
    PropertiesInspector(ProjectEditor& editor, WorkspaceState& workspace, platform::UserDefaults& defaults,
                        QThreadPool& workers = *QThreadPool::globalInstance(), QWidget* parent = nullptr);

    const InspectorTarget& target() const { return m_target; }
    // The inspector shown; none for a target that has none.
    QWidget* inspector() const { return m_inspector; }
    QString headerTitle() const;
    QString headerSymbol() const;

    void setPictureChooser(PictureChooser chooser);

protected:
    // Paints the surface colour behind the content, out to every edge.
    bool viewportEvent(QEvent* event) override;

private:
    void refresh();
    void replaceInspector();

    InspectorContext m_context;
    InspectorTarget m_target;
    QWidget* m_content;
    SymbolView* m_symbol;
    DSLabel* m_title;
    QPointer<QWidget> m_inspector;
    // A refresh asked for while one runs (focus leaving the old inspector commits an edit).
    bool m_refreshing = false;
    bool m_refreshAgain = false;
};

} // namespace vantle
