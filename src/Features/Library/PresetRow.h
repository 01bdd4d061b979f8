#pragma once

#include <QWidget>

namespace vantle {

class DSButton;
class DSLabel;

// One saved preset in the Saved Presets list: its name over the one-line summary of its
// settings, and at the right end "Apply" while a project is open. The row only shows; the list
// behind it takes the clicks that select it.
class PresetRow : public QWidget {
    Q_OBJECT

public:
    // Without `offersApply` the row has no "Apply" button at all.
    PresetRow(const QString& name, const QString& description, bool offersApply, QWidget* parent = nullptr);

    DSLabel* nameLabel() const { return m_name; }
    DSLabel* descriptionLabel() const { return m_description; }
    // None without a project.
    DSButton* applyButton() const { return m_apply; }

private:
    DSLabel* m_name;
    DSLabel* m_description;
    DSButton* m_apply = nullptr;
};

} // namespace vantle
