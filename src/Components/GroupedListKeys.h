#pragma once

#include <QObject>

class QAbstractItemView;

namespace vantle {

// Up and Down in a list whose headings and hints cannot be selected move from one selectable row
// to the next, across them, as in any grouped list; Home and End go to the first and last one.
// Qt's own keys would make a heading the current row, which selects nothing. At either end the
// current row stays. The view owns it.
class GroupedListKeys : public QObject {
    Q_OBJECT

public:
    static void install(QAbstractItemView& view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit GroupedListKeys(QAbstractItemView& view);

    QAbstractItemView& m_view;
};

} // namespace vantle
