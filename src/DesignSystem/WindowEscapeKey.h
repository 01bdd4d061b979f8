#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace vantle {

// Escape for a widget that speaks for its whole window while it is shown, as the card of a running
// build does with its "Cancel". The key counts wherever the focus is in that window, once nothing
// on its way up used it: a field or list that takes Escape for itself keeps it. A dialog, a sheet
// or a menu is a window of its own and keeps its Escape, and so does any other window. While the
// widget is hidden (its page left) the key is left alone.
class WindowEscapeKey : public QObject {
    Q_OBJECT

public:
    WindowEscapeKey(QWidget& owner, std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(QWidget* window);

    QWidget& m_owner;
    QPointer<QWidget> m_window;
    std::function<void()> m_action;
};

} // namespace vantle
