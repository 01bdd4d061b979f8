#pragma once

#include "Features/Shell/CanvasTool.h"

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
};

} // namespace vantle
