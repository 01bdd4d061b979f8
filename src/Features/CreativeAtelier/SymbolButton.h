#pragma once

#include "DesignSystem/ColorToken.h"

#include <QAbstractButton>

namespace vantle {

// A borderless button showing one symbol: the canvas's zoom buttons, tool buttons and switches.
// While `highlighted` it sits on an accent capsule with a white symbol (the active tool); an
// `accented` symbol is drawn in the accent colour (a switch that is on). Tab reaches it, a click
// leaves the focus where it was; with the focus it shows the design system's focus ring. Colours
// are tokens read at paint time, so the light and dark appearances need nothing more. A checkable
// one is checked exactly while highlighted, so a screen reader reads the chosen one of a set (the
// active tool, the Finder appearance shown) as checked.
class SymbolButton : public QAbstractButton {
    Q_OBJECT

public:
    SymbolButton(const QString& symbol, QSize size, DS::ColorToken color, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    void setAccented(bool accented);
    bool isAccented() const { return m_accented; }

    QSize sizeHint() const override { return m_size; }
    QSize minimumSizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_symbol;
    QSize m_size;
    DS::ColorToken m_color;
    bool m_highlighted = false;
    bool m_accented = false;
    bool m_hovered = false;
};

} // namespace vantle
