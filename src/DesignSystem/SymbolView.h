#pragma once

#include "DesignSystem/ColorToken.h"

#include <QWidget>

namespace vantle {

// One symbol (Symbols) of a size, in a token's colour, centred in a frame of its own width. An
// unknown symbol leaves the frame empty.
class SymbolView : public QWidget {
    Q_OBJECT

public:
    SymbolView(const QString& symbol, int size, DS::ColorToken color, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    void setColorToken(DS::ColorToken color);
    // The frame's width; the symbol's size when not set.
    void setFrameWidth(int width);
    // Turns the symbol about its centre (the inspector's chevron).
    void setRotation(qreal degrees);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    int m_size;
    DS::ColorToken m_color;
    int m_frameWidth = 0;
    qreal m_rotation = 0;
};

} // namespace vantle
