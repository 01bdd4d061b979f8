#pragma once

#include <QWidget>

namespace vantle {

// A step's number, white on the accent colour in a circle 22 points across.
class StepNumber : public QWidget {
    Q_OBJECT

public:
    explicit StepNumber(int number, QWidget* parent = nullptr);

    int number() const { return m_number; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_number;
};

} // namespace vantle
