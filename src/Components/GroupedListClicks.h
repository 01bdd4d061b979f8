#pragma once

#include <QObject>

class QAbstractItemView;

namespace vantle {

// A press on a heading or hint of a grouped list changes nothing: the selection stays and no drag
// starts. Qt would make such a row current and, in a single-selection list, clear the selection,
// as the row itself cannot be selected. The press, the moves it drags and its release go no
// further; a press on a selectable row, and any widget placed over a heading, work as before. The
// view owns it.
class GroupedListClicks : public QObject {
    Q_OBJECT

public:
    static void install(QAbstractItemView& view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit GroupedListClicks(QAbstractItemView& view);

    QAbstractItemView& m_view;
    // Set from a press on a row that cannot be selected until its last button is released.
    bool m_swallowing = false;
};

} // namespace vantle
