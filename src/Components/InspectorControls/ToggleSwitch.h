#pragma once

#include <QAbstractButton>

namespace vantle {

// An on/off switch for an inspector row, without a label of its own (the row names it; give it
// the same accessible name). `switched` reports the state the user turns it to (a click, Space,
// a screen reader's toggle); setOn() shows the owner's value and never reports. Fill it through
// setOn(), not setChecked().
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT

public:
    explicit ToggleSwitch(bool on, QWidget* parent = nullptr);

    bool isOn() const { return isChecked(); }
    void setOn(bool on);

    static constexpr QSize kSize{28, 16};
    QSize sizeHint() const override { return kSize; }
    QSize minimumSizeHint() const override { return kSize; }

Q_SIGNALS:
    void switched(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_filling = false;
};

} // namespace vantle
