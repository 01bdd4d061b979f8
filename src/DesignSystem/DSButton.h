#pragma once

#include <QPushButton>

namespace vantle {

// The two button styles: primary (white label on the accent colour) and secondary (primary text
// on the raised colour with a hairline border). Both are 28 high with corners of 8, darken while
// pressed and are drawn at 0.45 opacity when disabled. The label is plain text: "&" shows as "&".
class DSButton : public QPushButton {
    Q_OBJECT

public:
    enum class Kind { primary, secondary };

    static constexpr int kHeight = 28;
    static constexpr qreal kDisabledOpacity = 0.45;

    DSButton(Kind kind, const QString& label, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    // The label as shown; use this instead of setText().
    void setLabel(const QString& label);
    QString label() const { return m_label; }
    // A symbol drawn before the label, in the label's colour; empty for none.
    void setSymbol(const QString& symbol);
    QString symbol() const { return m_symbol; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int horizontalPadding() const;
    int symbolWidth() const;

    Kind m_kind;
    QString m_label;
    QString m_symbol;
};

// `DSPrimaryButtonStyle` and `DSSecondaryButtonStyle`.
inline DSButton* primaryButton(const QString& label, QWidget* parent = nullptr) {
    return new DSButton(DSButton::Kind::primary, label, parent);
}
inline DSButton* secondaryButton(const QString& label, QWidget* parent = nullptr) {
    return new DSButton(DSButton::Kind::secondary, label, parent);
}

} // namespace vantle
