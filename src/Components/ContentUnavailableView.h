#pragma once

#include <QWidget>

namespace vantle {

// The platform's content-unavailable view: a symbol, a title and a description, centred in the
// space it is given. What a page shows in place of an empty list.
class ContentUnavailableView : public QWidget {
    Q_OBJECT

public:
    ContentUnavailableView(const QString& symbol, const QString& title, const QString& description,
                           QWidget* parent = nullptr);
};

} // namespace vantle
