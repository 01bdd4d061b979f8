#pragma once

#include <QWidget>

namespace vantle {

// One step of an explainer on the raised colour: its number in a circle at the top leading
// corner, and beside it a title over a wrapped text.
class StepCard : public QWidget {
    Q_OBJECT

public:
    StepCard(int number, const QString& title, const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vantle
