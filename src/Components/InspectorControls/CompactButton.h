#pragma once

#include <QPushButton>
#include <optional>

namespace vantle {

// The small button of an inspector row ("Center H", "Replace Image…", "Remove"): 22 points high,
// the caption font on the raised colour with a border, an optional symbol before the label. A
// destructive one writes its label in the danger colour. The label is plain text ("&" shows as
// "&") and is the accessible name; a click leaves the keyboard focus where it was.
class CompactButton : public QPushButton {
    Q_OBJECT

public:
    enum class Role { normal, destructive };

    explicit CompactButton(const QString& label, const std::optional<QString>& symbol = std::nullopt,
                           Role role = Role::normal, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString& label);
    Role role() const { return m_role; }

    static constexpr int kHeight = 22;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int contentWidth() const;

    QString m_label;
    std::optional<QString> m_symbol;
    Role m_role;
};

} // namespace vantle
