#include "Components/SettingPicker.h"

#include "Platform/UserDefaults.h"

#include <QSignalBlocker>
#include <QWheelEvent>

namespace vantle {

SettingPicker::SettingPicker(platform::UserDefaults& defaults, const QString& key, const QString& name,
                             QWidget* parent)
    : QComboBox(parent), m_defaults(defaults), m_key(key) {
    // A wheel turning over a form that scrolls must not change a setting passing under the pointer.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(name);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // `activated` comes from the user only (pop-up, keys, the wheel over the focused picker);
    // filling and showing the stored value emit only currentIndexChanged.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= m_options.size())
            return;
        const QVariant value = m_options.at(index).value;
        m_defaults.setValue(m_key, value);
        Q_EMIT chosen(value);
    });
    connect(&m_defaults, &platform::UserDefaults::changed, this, [this](const QString& changed) {
        if (changed == m_key)
            showStoredValue();
    });
}

void SettingPicker::setOptions(const QList<Option>& options) {
    if (options == m_options)
        return;
    m_options = options;
    const QSignalBlocker blocker(this);
    clear();
    for (const Option& option : m_options)
        addItem(option.title, option.value);
    showStoredValue();
}

std::optional<SettingPicker::Option> SettingPicker::selectedOption() const {
    const QVariant stored = m_defaults.value(m_key);
    for (const Option& option : m_options)
        if (option.value == stored)
            return option;
    return std::nullopt;
}

void SettingPicker::showStoredValue() {
    const QSignalBlocker blocker(this);
    const QVariant stored = m_defaults.value(m_key);
    int shown = -1;
    for (int index = 0; index < m_options.size() && shown < 0; ++index)
        if (m_options.at(index).value == stored)
            shown = index;
    setCurrentIndex(shown);
}

void SettingPicker::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore(); // on to the parent, which scrolls
        return;
    }
    QComboBox::wheelEvent(event);
}

} // namespace vantle
