#pragma once

#include "DesignSystem/FocusRegion.h"
#include "Features/Editing/SidebarItem.h"

#include <QWidget>

class QButtonGroup;

namespace vantle {

// The segmented control of a document window's toolbar: Design, Export, Sign & Notarize,
// Validate. A page outside the four shows Design as selected. Tab visits every segment. A
// segment asks for its page when it is clicked and when anything else checks it (a screen
// reader's "Toggle" action), never when setSelection() shows a page.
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void announce(int id);

    QButtonGroup* m_group = nullptr;
    // Set while setSelection() checks a segment, which must not ask for a page.
    bool m_showing = false;
    // Whether the segment being clicked was checked when the press began: its click then changes
    // nothing, and only the click itself can ask for its page.
    bool m_pressedWasChecked = false;
};

} // namespace vantle
