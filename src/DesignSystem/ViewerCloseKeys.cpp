#include "DesignSystem/ViewerCloseKeys.h"

#include "DesignSystem/PanelKeys.h"

#include <QShortcut>
#include <QWidget>

namespace vantle::ViewerCloseKeys {

void install(QWidget& viewer) {
    // A viewer has no menu bar that would carry the Close item and its shortcut.
    auto* close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), &viewer);
    close->setContext(Qt::WindowShortcut);
    QObject::connect(close, &QShortcut::activated, &viewer, &QWidget::close);
    auto* keys = new PanelKeys(&viewer);
    keys->setEscapeAction([&viewer] { viewer.close(); });
}

} // namespace vantle::ViewerCloseKeys
