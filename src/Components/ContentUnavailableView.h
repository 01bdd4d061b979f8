#pragma once

#include <QWidget>

namespace vantle {

// The platform's content-unavailable view, which a page shows in place of an empty list: a
// symbol, a title and a description, centred in whatever room it is given. Its accessible name
// is the title.
class ContentUnavailableView : public QWidget {
    Q_OBJECT

public:
    ContentUnavailableView(const QString& symbol, const QString& title, const QString& description,
                           QWidget* parent = nullptr);
};

} // namespace vantle
