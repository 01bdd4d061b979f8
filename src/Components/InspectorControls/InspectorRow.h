#pragma once

#include <QWidget>
#include <optional>

namespace vantle {

class DSLabel;

// A labelled inspector row: an optional symbol, the label on one line, and the control at the
// right end. At least 28 points high.
class InspectorRow : public QWidget {
    Q_OBJECT

public:
    InspectorRow(const QString& label, const std::optional<QString>& symbol, QWidget* control,
                 QWidget* parent = nullptr);

    QWidget* control() const { return m_control; }
    DSLabel* label() const { return m_label; }

private:
    DSLabel* m_label;
    QWidget* m_control;
};

} // namespace vantle
