#pragma once

#include "DesignSystem/FocusRegion.h"
#include "Features/Shell/SidebarItem.h"

#include <QWidget>

class QButtonGroup;

namespace vantle {

// The segmented control of a document window's toolbar: Design, Export, Sign & Notarize,
// Validate. A page outside the four shows Design as selected. Tab visits every segment.
class ModeTabs : public QWidget, public FocusRegion {
    Q_OBJECT

public:
    explicit ModeTabs(QWidget* parent = nullptr);

    // Shows the page; announces nothing.
    void setSelection(SidebarItem item);
    // The project mode shown as selected.
    SidebarItem shownMode() const;
    QButtonGroup* segments() const { return m_group; }
    QWidgetList focusOrder() const override;

Q_SIGNALS:
    void selectionRequested(SidebarItem item);

private:
    QButtonGroup* m_group = nullptr;
};

} // namespace vantle
