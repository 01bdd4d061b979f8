#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace vantle {

// Return and Escape for one panel. The keys count only when they reach the panel: the keyboard
// focus is inside it and the focused widget did not use the key itself. So a panel never takes a
// key from a text field of the page around it, nor from a field of its own that uses the key.
// A plain text field does not use Return: there, as on the desktop, it presses the default button.
class PanelKeys : public QObject {
    Q_OBJECT

public:
    explicit PanelKeys(QWidget* panel);

    // An empty function leaves the key alone.
    void setReturnAction(std::function<void()> action) { m_return = std::move(action); }
    void setEscapeAction(std::function<void()> action) { m_escape = std::move(action); }
    bool hasReturnAction() const { return bool(m_return); }

    // Marks a text field whose Return finishes its entry (commits a number, an undo step): a
    // panel around it then leaves that Return alone.
    static void markUsesReturn(QWidget& field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_panel;
    std::function<void()> m_return;
    std::function<void()> m_escape;
};

} // namespace vantle
