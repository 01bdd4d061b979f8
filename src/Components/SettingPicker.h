#pragma once

#include <QComboBox>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace vantle {

namespace platform {
class UserDefaults;
}

// A pop-up picker bound to one user default. It shows the option whose value equals the stored
// value, and no selection when none does (an unknown template id, a compression code of a newer
// version, an identity whose list has not arrived yet). It writes the setting only when the user
// picks an option: a QComboBox selects its first entry when it is filled, and a picker that
// wrote then would overwrite an unknown value, or the identity chosen before the list came in.
// It follows changes of the setting made elsewhere. Main thread only.
class SettingPicker : public QComboBox {
    Q_OBJECT

public:
    struct Option {
        QString title;
        // Compared with the stored value as UserDefaults gives it (converted to the type of the
        // key's default): text for text settings, a double for the grid size.
        QVariant value;

        bool operator==(const Option&) const = default;
    };

    // The width the pickers of a settings form share, so their edges and arrows line up.
    static constexpr int kFormWidth = 200;

    // `name` is the accessible name (the row's label says it for the eye).
    SettingPicker(platform::UserDefaults& defaults, const QString& key, const QString& name,
                  QWidget* parent = nullptr);

    QString key() const { return m_key; }
    // Replaces the options, keeping the stored value and showing it; writes nothing. Lists that
    // change while the picker is shown (the user's templates, identities listed late) come here.
    void setOptions(const QList<Option>& options);
    const QList<Option>& options() const { return m_options; }
    // The option shown for the stored value; none when no option has it.
    std::optional<Option> selectedOption() const;

Q_SIGNALS:
    // The user picked an option, and it has been stored.
    void chosen(const QVariant& value);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void showStoredValue();

    platform::UserDefaults& m_defaults;
    QString m_key;
    QList<Option> m_options;
};

} // namespace vantle
