#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>
#include <optional>

namespace vantle {

// An app's icon stretched over a square: decoded from its encoded bytes, or the generic app icon
// when there are none or they are no picture.
class AppIconView : public QWidget {
    Q_OBJECT

public:
    AppIconView(const std::optional<QByteArray>& icon, int size, QWidget* parent = nullptr);

    void setIcon(const std::optional<QByteArray>& icon);

    QSize sizeHint() const override { return {m_size, m_size}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
    QImage m_image;
};

} // namespace vantle
