#include "Components/InspectorControls/SegmentedPicker.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/ControlColors.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/PlainText.h"
#include "DesignSystem/RoundedShape.h"
#include "DesignSystem/SegmentPainting.h"
#include "DesignSystem/Symbols.h"
#include "DesignSystem/Typo.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>

namespace vantle {

namespace {

constexpr qreal kRadius = 6;
constexpr int kSymbolSize = 12;

// One segment: a checkable button drawn as part of the track. The chosen one sits on a pill of
// the selected colour; the others are bare text or symbol on the track.
class SegmentButton : public QAbstractButton {
public:
    SegmentButton(const SegmentedPicker::Segment& segment, QWidget* parent)
        : QAbstractButton(parent), m_symbol(segment.symbol) {
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus); // a click leaves the focus where it was, as on the Mac
        setFont(DS::Typo::callout());
        setText(mnemonicFree(segment.title));
        setAccessibleName(segment.title);
        if (m_symbol)
            setToolTip(segment.title);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(SegmentedPicker::kHeight);
    }

    QSize sizeHint() const override {
        const int content = m_symbol ? kSymbolSize : fontMetrics().horizontalAdvance(accessibleName());
        return {content + 12, SegmentedPicker::kHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1.0 : 0.45);
        const auto [ink, area] = DS::paintSegment(painter, QRectF(rect()), isChecked(), isDown(), hasFocus());
        if (m_symbol) {
            QRectF box(0, 0, kSymbolSize, kSymbolSize);
            box.moveCenter(QRectF(rect()).center());
            Symbols::paint(painter, box, *m_symbol, ink);
            return;
        }
        painter.setPen(ink);
        painter.setFont(font());
        const QString title = accessibleName();
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(title, Qt::ElideRight, int(area.width()) - 4));
    }

private:
    std::optional<QString> m_symbol;
};

} // namespace

SegmentedPicker::SegmentedPicker(const QList<Segment>& segments, int selection, int width, QWidget* parent)
    : QWidget(parent), m_group(new QButtonGroup(this)), m_selection(selection) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int index = 0; index < segments.size(); ++index) {
        auto* button = new SegmentButton(segments[index], this);
        m_group->addButton(button, index);
        row->addWidget(button, 1);
    }
    m_group->setExclusive(true);
    // A click checks the segment before it reports the click, and a screen reader's press or an
    // arrow key checks it too; every way of picking passes here once.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked || m_showing || id == m_selection)
            return;
        m_selection = id;
        Q_EMIT chosen(id);
    });
    setFixedSize(width, kHeight);
    m_showing = true;
    if (QAbstractButton* button = m_group->button(selection))
        button->setChecked(true);
    m_showing = false;
    connect(&Appearance::instance(), &Appearance::changed, this, [this] {
        update();
        for (QAbstractButton* button : m_group->buttons())
            button->update();
    });
}

void SegmentedPicker::setSelection(int index) {
    m_selection = index;
    m_showing = true;
    if (QAbstractButton* button = m_group->button(index)) {
        button->setChecked(true);
    } else if (QAbstractButton* checked = m_group->checkedButton()) {
        // Nothing of ours: no segment shows as chosen.
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
    m_showing = false;
}

int SegmentedPicker::count() const {
    return int(m_group->buttons().size());
}

QAbstractButton* SegmentedPicker::segment(int index) const {
    return m_group->button(index);
}

void SegmentedPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    DS::fillRounded(painter, QRectF(rect()), kRadius,
                    DS::Palette::color(DS::ControlColors::segment().offFill));
}

} // namespace vantle
