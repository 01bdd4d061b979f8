#pragma once

#include <QWidget>
#include <optional>

class QLineEdit;

namespace vantle {

class DSLabel;

// A numeric text field that parses, clamps to its range and commits. `committed` carries a number
// when the user pressed Return or left the field after editing it and the clamped number differs
// from the value, and on every Up or Down key (value ± 1, clamped). Never while typing.
// The value only changes through setValue(): the owner writes back what it accepted.
class NumberField : public QWidget {
    Q_OBJECT

public:
    NumberField(double value, const std::optional<QString>& unit, double minimum, double maximum, int width,
                QWidget* parent = nullptr);

    double value() const { return m_value; }
    // The caller's current value, after an undo, a canvas drag or another control. The text
    // follows unless the user has typed into the focused field.
    void setValue(double value);
    QLineEdit* lineEdit() const { return m_edit; }
    // Commits what the user typed and has not yet committed with Return or by leaving the field,
    // for an action that must see it: a button clicked without taking the focus first.
    void commitPending();

    // A decimal comma counts as a point; the whole text must form a finite number.
    static std::optional<double> parse(const QString& text);
    // Raised to the minimum (NaN becomes the minimum), then lowered to the maximum.
    static double clamp(double number, double minimum, double maximum);

Q_SIGNALS:
    void committed(double value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commitText();
    void step(double delta);
    void showValue(double value);

    double m_value;
    double m_minimum;
    double m_maximum;
    QLineEdit* m_edit;
    // The user changed the text since it last showed a value: only then may leaving the field or
    // Return commit it. Otherwise a stale text would undo a change made elsewhere.
    bool m_edited = false;
};

} // namespace vantle
