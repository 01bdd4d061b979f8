#pragma once

#include <QComboBox>
#include <QStringList>

namespace vantle {

// A pop-up picker of a fixed list (font, weight, arrow head, shape kind). The wheel turning over
// it while it does not have the keyboard focus belongs to the inspector around it, which scrolls:
// a picker passing under the pointer never changes. `chosen` reports an entry the user picks
// (from the pop-up, the keyboard, or the wheel over the focused picker) only when it differs from
// the selection; setSelection() shows the owner's value and never reports.
class WheelSafePicker : public QComboBox {
    Q_OBJECT

public:
    // `name` is the accessible name: the picker's label is its row's.
    WheelSafePicker(const QStringList& titles, int selection, int width, const QString& name,
                    QWidget* parent = nullptr);

    int selection() const { return m_selection; }
    void setSelection(int index);

Q_SIGNALS:
    void chosen(int index);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    int m_selection;
};

} // namespace vantle
