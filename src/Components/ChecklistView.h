#pragma once

#include "DesignSystem/ColorToken.h"
#include "Services/CheckItem.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace vantle {

// Report rows, one under the other: the status's symbol in its colour, the title, the detail
// (which the user can select and copy) and, when there is any, the advice. Texts are plain text
// and wrap; the symbol stays at the top of its row.
class ChecklistView : public QWidget {
    Q_OBJECT

public:
    struct StatusLook {
        QString symbol;
        DS::ColorToken color;
        friend bool operator==(const StatusLook&, const StatusLook&) = default;
    };
    static StatusLook look(CheckStatus status);
    // What the status symbol means, in words for a screen reader ("Passed").
    static QString spokenStatus(CheckStatus status);
    // A row as a screen reader reads it: the status in words, the title, the detail and the advice.
    static QString spokenRow(const CheckItem& item);

    explicit ChecklistView(const QList<CheckItem>& items = {}, QWidget* parent = nullptr);

    void setItems(const QList<CheckItem>& items);
    const QList<CheckItem>& items() const { return m_items; }
    // The widget of the row at an index (for tests and the gallery).
    QWidget* row(int index) const;

private:
    QVBoxLayout* m_rows;
    QList<CheckItem> m_items;
};

} // namespace vantle
