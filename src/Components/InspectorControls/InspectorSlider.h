#pragma once

#include <QWidget>
#include <functional>
#include <optional>

namespace vantle {

class DSLabel;
class CommitSlider;

// A slider with its value text. While the user moves it, `live` carries each new position's
// value; when the interaction ends (release, a click, a key step, a wheel step on the focused
// slider) `committed` follows exactly once. A wheel passing over an unfocused slider does nothing.
// The thumb shows the value the owner writes back with setValue().
class InspectorSlider : public QWidget {
    Q_OBJECT

public:
    using Format = std::function<QString(double)>;

    InspectorSlider(double value, double minimum, double maximum, std::optional<double> step = std::nullopt,
                    Format format = {}, QWidget* parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    QString valueText() const;
    // The value text's width; the inspector's fits a plain number, a unit needs more.
    void setValueTextWidth(int width);
    CommitSlider* slider() const { return m_slider; }

    // The value of a slider position and the position of a value.
    double valueAt(int position) const;
    int positionOf(double value) const;

Q_SIGNALS:
    void live(double value);
    void committed();

private:
    double m_value;
    double m_minimum;
    double m_maximum;
    std::optional<double> m_step;
    Format m_format;
    CommitSlider* m_slider;
    DSLabel* m_text;
};

} // namespace vantle
