#pragma once

#include "Features/Editing/CanvasTool.h"

#include <QMap>
#include <QWidget>
#include <functional>

namespace vantle {

namespace platform {
class UserDefaults;
}
class SymbolButton;
class WorkspaceState;

// The floating capsule over the canvas: one button per canvas tool, then the grid, snapping and
// smart-guides switches. It writes the tool and the guides flag of the workspace and the two
// persisted canvas settings; it never edits the project. The image tool's button runs the
// picture import instead of becoming the current tool.
class EditorToolbar : public QWidget {
    Q_OBJECT

public:
    EditorToolbar(WorkspaceState& workspace, platform::UserDefaults& defaults,
                  std::function<void()> importImage, QWidget* parent = nullptr);

    // "Select (V)" …; the image tool's is "Image" alone, since its button opens the importer and
    // no key of the canvas picks it.
    static QString toolTip(CanvasTool tool);

    // Without the separator and the three switches, which the canvas's menu holds too: for a
    // canvas too narrow for the whole bar.
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }
    // The bar's width whole and compact.
    int wholeWidth() const { return m_wholeWidth; }
    int compactWidth() const { return m_compactWidth; }

    SymbolButton* toolButton(CanvasTool tool) const { return m_tools.value(tool); }
    SymbolButton* gridSwitch() const { return m_grid; }
    SymbolButton* snappingSwitch() const { return m_snapping; }
    SymbolButton* guidesSwitch() const { return m_guides; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    SymbolButton* addSwitch(const QString& symbol, const QString& help, std::function<void()> toggle);

    WorkspaceState& m_workspace;
    platform::UserDefaults& m_defaults;
    std::function<void()> m_importImage;
    QMap<CanvasTool, SymbolButton*> m_tools;
    SymbolButton* m_grid = nullptr;
    SymbolButton* m_snapping = nullptr;
    SymbolButton* m_guides = nullptr;
    QWidget* m_separator = nullptr;
    bool m_compact = false;
    int m_wholeWidth = 0;
    int m_compactWidth = 0;
};

} // namespace vantle
