/*
 * Maps a range of doubles onto the whole-number positions of a CommitSlider and shows the value as
 * text beside it. A move goes out through valueAt() as live without touching m_value; the owner
 * answers with setValue(), which places the thumb by positionOf() and rewrites the text. When the
 * interaction ends, the thumb is set from m_value before committed goes out.
 */
#include "Components/InspectorControls/InspectorSlider.h"

#include "Components/InspectorControls/CommitSlider.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/NumberText.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <cmath>

namespace vantle {

namespace {
// Positions of a continuous slider: fine enough that no pixel of its width is skipped.
constexpr int kContinuousPositions = 1000;
constexpr int kMostPositions = 100000;
} // namespace

InspectorSlider::InspectorSlider(double value, double minimum, double maximum, std::optional<double> step,
                                 Format format, QWidget* parent)
    : QWidget(parent), m_value(value), m_minimum(minimum), m_maximum(maximum), m_step(step),
      m_format(format ? std::move(format) : Format(&NumberText::rounded)), m_slider(new CommitSlider),
      m_text(new DSLabel(QString(), DS::FontToken::numeric, DS::ColorToken::secondaryText)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_slider->setMinimumWidth(52);
    m_slider->setMaximumWidth(110);
    int positions = kContinuousPositions;
    // A usable step gets one position per step: 0 to 2 by 0.25 gives 8. At least one position is
    // kept, even for an empty range.
    if (m_step && std::isfinite(*m_step) && *m_step > 0 && std::isfinite(maximum - minimum)) {
        const double count = std::round((maximum - minimum) / *m_step);
        positions = int(std::clamp(count, 1.0, double(kMostPositions)));
    }
    m_slider->setRange(0, positions);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(std::max(1, positions / 10));
    row->addWidget(m_slider, 1);
    m_text->setFixedWidth(34);
    m_text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_text);

    connect(m_slider, &CommitSlider::moved, this, [this](int position) { Q_EMIT live(valueAt(position)); });
    connect(m_slider, &CommitSlider::interactionEnded, this, [this] {
        // The thumb goes back to the value the owner holds now.
        setValue(m_value);
        Q_EMIT committed();
    });
    setValue(value);
}

double InspectorSlider::valueAt(int position) const {
    // The cap matters when the steps don't fill the range evenly: 0 to 10 by 4 has round(2.5) = 3
    // positions, and the last would be 12.
    if (m_step && m_slider->maximum() > 0 && std::isfinite(*m_step) && *m_step > 0)
        return std::min(m_maximum, m_minimum + position * *m_step);
    const double span = m_maximum - m_minimum;
    return m_minimum + span * position / double(std::max(1, m_slider->maximum()));
}

int InspectorSlider::positionOf(double value) const {
    const double span = m_maximum - m_minimum;
    // An empty or non-finite range puts the thumb at the start, since the division below would
    // have no usable result.
    if (!std::isfinite(value) || !std::isfinite(span) || span <= 0)
        return 0;
    const double share = std::clamp((value - m_minimum) / span, 0.0, 1.0);
    return int(std::lround(share * m_slider->maximum()));
}

void InspectorSlider::setValue(double value) {
    m_value = value;
    // Blocked so that the owner's writes don't come back to it as live.
    const QSignalBlocker blocker(m_slider);
    m_slider->setSliderPosition(positionOf(value));
    m_slider->setValue(positionOf(value));
    m_text->setFullText(m_format(value));
}

void InspectorSlider::setValueTextWidth(int width) {
    m_text->setFixedWidth(width);
}

QString InspectorSlider::valueText() const {
    return m_text->fullText();
}

} // namespace vantle
