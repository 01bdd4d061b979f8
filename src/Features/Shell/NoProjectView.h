#pragma once

#include "Features/Editing/SidebarItem.h"

#include <QWidget>

namespace vantle {

// Stands in for the design and Export pages in a window without a document, offering to create
// or open a project.
class NoProjectView : public QWidget {
    Q_OBJECT

public:
    explicit NoProjectView(SidebarItem item, QWidget* parent = nullptr);

Q_SIGNALS:
    void newProjectRequested();
    void openProjectRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vantle
