#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace vantle {

class DSLabel;

// One row of a FormSection: its label at the leading edge and its control at the trailing edge,
// with an optional line below both (a detail, a caption). The label dims with the row when the
// row is disabled, so a greyed setting reads as greyed.
class FormRow : public QWidget {
    Q_OBJECT

public:
    // A null `control` leaves the trailing end empty. A row without a label gives the whole
    // width to its control.
    FormRow(const QString& label, QWidget* control, QWidget* parent = nullptr);

    DSLabel* label() const { return m_label; }
    QWidget* control() const { return m_control; }
    // Places `widget` on a line of its own under the label and the control.
    void addBelow(QWidget* widget);
    // Gives the control the width the label does not need (a path with its buttons), instead of
    // giving the label the width the control does not need.
    void expandControl();

    static constexpr int kMinimumHeight = 32;
    // The space at the row's leading and trailing edges, which the hairline between rows keeps too.
    static constexpr int kPadding = 10;

protected:
    void changeEvent(QEvent* event) override;

private:
    DSLabel* m_label = nullptr;
    QWidget* m_control;
    QVBoxLayout* m_lines;
    QHBoxLayout* m_line;
};

// A section of a grouped form, as the Mac's settings forms draw one: a title above a raised group
// of rows, a hairline between two rows. A hidden row takes its hairline with it.
class FormSection : public QWidget {
    Q_OBJECT

public:
    explicit FormSection(const QString& title, QWidget* parent = nullptr);

    QString title() const;
    FormRow* addRow(const QString& label, QWidget* control);
    // A row given whole, for content that is not a label and a control.
    void addRow(QWidget* row);

private:
    DSLabel* m_title;
    QWidget* m_group;
    QVBoxLayout* m_rows;
};

} // namespace vantle
