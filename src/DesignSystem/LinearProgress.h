#pragma once

#include <QTimer>
#include <QWidget>
#include <optional>

namespace vantle {

// A slim progress bar: determinate with a fraction from 0 to 1, or indeterminate (none) with a
// segment sweeping across. Assistive technology sees a progress bar whose value is the fraction as
// a whole percentage, written the way the bar's locale writes one; an indeterminate bar is busy
// and has no value.
class LinearProgress : public QWidget {
    Q_OBJECT

public:
    explicit LinearProgress(QWidget* parent = nullptr);

    // None makes the bar indeterminate; values outside 0…1 are drawn clamped.
    void setFraction(std::optional<double> fraction);
    std::optional<double> fraction() const { return m_fraction; }
    bool isIndeterminate() const { return !m_fraction.has_value(); }
    // The fraction as a whole percentage from 0 to 100; none while indeterminate.
    std::optional<double> percent() const;
    // What the bar says its value is: the percentage ("42%"), or in words that the work goes on.
    QString valueText() const;

    QSize sizeHint() const override { return {200, 6}; }
    QSize minimumSizeHint() const override { return {20, 6}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateTimer();

    std::optional<double> m_fraction;
    int m_phase = 0;
    QTimer m_timer;
};

} // namespace vantle
