#pragma once

#include "Features/Editing/SidebarItem.h"

#include <QWidget>

namespace vantle {

// The plain stand-in for a page whose own view is not part of the application yet: the page's
// symbol and title.
class PagePlaceholder : public QWidget {
    Q_OBJECT

public:
    explicit PagePlaceholder(SidebarItem item, QWidget* parent = nullptr);
    SidebarItem item() const { return m_item; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SidebarItem m_item;
};

} // namespace vantle
