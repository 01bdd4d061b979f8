#pragma once

#include <QAbstractButton>
#include <QString>

namespace vantle {

// One of the Home page's large start tiles: a symbol, a title and a detail on the raised colour,
// the whole rounded tile a button. Texts come already localized.
class ActionTile : public QAbstractButton {
    Q_OBJECT

public:
    ActionTile(const QString& symbol, const QString& title, const QString& detail, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovering = false;
};

} // namespace vantle
