#pragma once

#include "DesignSystem/FontToken.h"

#include <QAbstractButton>

namespace vantle {

class DSLabel;
class SymbolView;

// A flat toggle of a chevron and a title: the chevron points right while closed and down while
// open. The whole rectangle reacts to clicks. For assistive technology it is a button that is
// expanded or collapsed, and its accessible value says "Collapsed" or "Expanded".
class DisclosureButton : public QAbstractButton {
    Q_OBJECT

public:
    DisclosureButton(const QString& title, DS::FontToken font, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // Checked means open.
    bool isOpen() const { return isChecked(); }

    // Shows a state without emitting toggled(): for owners that keep the state elsewhere.
    void setOpenState(bool open);
    // Turns the chevron part way, from closed (0) to open (1), for an owner that animates the
    // change; the state is set apart.
    void turnChevron(qreal openness);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showState(bool open);

    SymbolView* m_chevron;
    DSLabel* m_title;
};

} // namespace vantle
