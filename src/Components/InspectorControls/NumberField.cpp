/*
 * Lets a number be typed into a line edit and hands it to the owner. Return, leaving the field and
 * commitPending() lead to commitText(), which parses, clamps and emits committed; Up and Down go
 * through step() instead. After construction m_value changes just in setValue(), so the text can
 * show a number the owner has yet to accept. m_edited tells the user's text from the field's own,
 * and showValue() clears it.
 */
#include "Components/InspectorControls/NumberField.h"

#include "DesignSystem/DSLabel.h"
#include "DesignSystem/NumberText.h"
#include "DesignSystem/PanelKeys.h"
#include "DesignSystem/Typo.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <cmath>

namespace vantle {

NumberField::NumberField(double value, const std::optional<QString>& unit, double minimum, double maximum,
                         int width, QWidget* parent)
    : QWidget(parent), m_value(value), m_minimum(minimum), m_maximum(maximum), m_edit(new QLineEdit) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_edit->setFont(DS::Typo::numeric());
    m_edit->setFixedWidth(width);
    m_edit->installEventFilter(this);
    PanelKeys::markUsesReturn(*m_edit); // Return commits the number and does nothing more
    row->addWidget(m_edit);
    if (unit)
        row->addWidget(new DSLabel(*unit, DS::FontToken::caption, DS::ColorToken::tertiaryText));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // Any change of the text but our own counts, typed or set by a screen reader or voice control.
    connect(m_edit, &QLineEdit::textChanged, this, [this] { m_edited = true; });
    connect(m_edit, &QLineEdit::returnPressed, this, &NumberField::commitText);
    showValue(value);
}

std::optional<double> NumberField::parse(const QString& text) {
    QString normalized = text;
    // With the comma turned into a point, "12,5" gives 12.5 and "1,234" gives 1.234, while
    // "1,234.5" ends up with two points and is refused.
    normalized.replace(QLatin1Char(','), QLatin1Char('.'));
    // The empty test comes first because front() and back() need a character; spaces at the ends
    // are refused here since QLocale would skip them.
    if (normalized.isEmpty() || normalized.front().isSpace() || normalized.back().isSpace())
        return std::nullopt;
    bool ok = false;
    const double number = QLocale::c().toDouble(normalized, &ok);
    // QLocale reads "nan", "inf" and "-inf" as numbers; clamped they would commit an end of the
    // range that nobody typed.
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

double NumberField::clamp(double number, double minimum, double maximum) {
    const double raised = number >= minimum ? number : minimum; // NaN fails the test: the minimum
    return std::min(raised, maximum);
}

void NumberField::showValue(double value) {
    {
        const QSignalBlocker quiet(m_edit);
        m_edit->setText(NumberText::format(value));
    }
    m_edited = false;
}

void NumberField::setValue(double value) {
    const bool same = value == m_value || (std::isnan(value) && std::isnan(m_value));
    m_value = value;
    if (m_edited && m_edit->hasFocus())
        return; // the user's typing stays
    // Unfocused text that was edited but not committed survives a write of the same value; a
    // different value replaces it.
    if (!same || !m_edited)
        showValue(value);
}

void NumberField::commitText() {
    if (!m_edited) {
        showValue(m_value);
        return;
    }
    const std::optional<double> number = parse(m_edit->text());
    if (!number) {
        showValue(m_value);
        return;
    }
    const double clamped = clamp(*number, m_minimum, m_maximum);
    // Shown before the signal: this clears m_edited, so an owner that calls setValue() from its
    // handler can still change the text, and the focus leaving after Return does not commit again.
    showValue(clamped);
    if (clamped != m_value)
        Q_EMIT committed(clamped);
}

void NumberField::commitPending() {
    if (m_edited)
        commitText();
}

void NumberField::step(double delta) {
    // Steps from the owner's value, not from typed text: with 50 held and 80 typed, Up gives 51 if
    // the range allows it. NaN stays NaN after the addition and clamps to the minimum.
    const double number = clamp(m_value + delta, m_minimum, m_maximum);
    showValue(number);
    Q_EMIT committed(number);
}

bool NumberField::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_edit)
        return false;
    if (event->type() == QEvent::FocusOut) {
        commitText();
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            step(key->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
    } else if (event->type() == QEvent::Wheel) {
        return true; // never a change from the wheel passing over
    }
    return false;
}

} // namespace vantle
