#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace vantle {

// A window titled `title` with one "Name" field holding `name`, the button `accept` and "Cancel".
// The name as typed, or none when cancelled.
std::optional<QString> askName(QWidget* parent, const QString& title, const QString& name,
                               const QString& accept);

// The question every library page asks before renaming one of its items: askName() with "Rename".
std::optional<QString> askNewName(QWidget* parent, const QString& title, const QString& name);

// A warning whose title is also its text and whose details are `message`, all shown as plain
// text (names in it may hold "<").
void showPlainError(QWidget* parent, const QString& title, const QString& message);

} // namespace vantle
