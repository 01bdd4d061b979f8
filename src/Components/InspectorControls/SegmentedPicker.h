#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

class QAbstractButton;
class QButtonGroup;

namespace vantle {

// A row of segments of which one is chosen: the fill kind, the text alignment, an image's content
// mode. `chosen` reports a segment the user picks (a click, Space, the arrow keys, a screen
// reader's press) only when it differs from the selection: picking the chosen segment again says
// nothing. setSelection() shows the owner's value and never reports.
class SegmentedPicker : public QWidget {
    Q_OBJECT

public:
    struct Segment {
        // Shown in the segment unless it has a symbol; always its accessible name and, with a
        // symbol, its tooltip.
        QString title;
        std::optional<QString> symbol;
    };

    // The segments share `width` points equally.
    SegmentedPicker(const QList<Segment>& segments, int selection, int width, QWidget* parent = nullptr);

    int selection() const { return m_selection; }
    void setSelection(int index);
    int count() const;
    QAbstractButton* segment(int index) const;

    static constexpr int kHeight = 22;

Q_SIGNALS:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QButtonGroup* m_group;
    int m_selection;
    // Set while setSelection() checks a segment, which reports nothing.
    bool m_showing = false;
};

} // namespace vantle
