#pragma once

#include <QWidget>
#include <functional>

class QAbstractButton;

namespace vantle {

class DSLabel;

// A number with − and + buttons: the label size of the window inspector. A press of either
// button (or Up / Down, + / − with the keyboard focus) reports the value one step away, kept in
// the range; a button at its end of the range is disabled, so nothing is ever reported twice for
// one value. The label shows the owner's value, written back with setValue(), which never reports.
class InspectorStepper : public QWidget {
    Q_OBJECT

public:
    using Format = std::function<QString(double)>;

    // `name` is what a screen reader calls the stepper ("Label Size"); the buttons are named from it.
    InspectorStepper(double value, double minimum, double maximum, double step, Format format,
                     const QString& name, QWidget* parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    QString valueText() const;
    QAbstractButton* decrementButton() const { return m_down; }
    QAbstractButton* incrementButton() const { return m_up; }

Q_SIGNALS:
    void stepped(double value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void stepBy(int direction);
    void refresh();

    double m_value;
    double m_minimum;
    double m_maximum;
    double m_step;
    Format m_format;
    DSLabel* m_text;
    QAbstractButton* m_down;
    QAbstractButton* m_up;
};

} // namespace vantle
