#pragma once

#include "Models/RGBAColor.h"

#include <QWidget>

class QAbstractButton;

namespace vantle {

class ColorPicker;
class DSLabel;

// A colour's hex text (selectable, alpha not shown) followed by a well that opens the colour
// picker. `changed` carries every colour the picker reports, also each one of a drag. When the
// well is given another target, an open picker closes: its colours belong to the old target.
class ColorWell : public QWidget {
    Q_OBJECT

public:
    ColorWell(const RGBAColor& color, bool supportsOpacity, QWidget* parent = nullptr);
    ~ColorWell() override;

    // Replaces the picker (tests pass a scripted one); the well owns it.
    void setPicker(ColorPicker* picker);
    ColorPicker* picker() const { return m_picker; }

    const RGBAColor& color() const { return m_color; }
    // The colour now, for the same target.
    void setColor(const RGBAColor& color);
    // The well now edits something else: an open picker closes (and `pickingEnded` follows).
    void retarget(const RGBAColor& color);

    QString hexText() const;
    QAbstractButton* well() const { return m_well; }
    void openPicker();

    // A colour of the picker in the project's terms: sRGB components (opaque black when it
    // cannot be converted).
    static RGBAColor fromColor(const QColor& color);
    static QColor toColor(const RGBAColor& color);

Q_SIGNALS:
    void changed(const RGBAColor& color);
    // The picker closed: a burst of picking is over.
    void pickingEnded();

private:
    RGBAColor m_color;
    bool m_supportsOpacity;
    DSLabel* m_hex;
    QAbstractButton* m_well;
    ColorPicker* m_picker = nullptr;
};

} // namespace vantle
