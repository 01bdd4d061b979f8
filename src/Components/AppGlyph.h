#pragma once

#include <QWidget>

namespace vantle {

// The application's own icon as a picture in a page (Home, the setup wizard): drawn from the
// vector drawing at whatever size the layout gives it, so it stays sharp when resized. It is
// decoration: screen readers skip it.
class AppGlyph : public QWidget {
    Q_OBJECT

public:
    // `side` is the square size the glyph asks for; a layout may make it larger or smaller.
    explicit AppGlyph(int side, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {m_side, m_side}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_side;
};

} // namespace vantle
