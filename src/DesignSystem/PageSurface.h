#pragma once

#include <QWidget>

namespace vantle {

// The background of a scrolled page: the surface colour over the whole area, behind whatever
// layout the page gives it.
class PageSurface : public QWidget {
    Q_OBJECT

public:
    explicit PageSurface(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vantle
