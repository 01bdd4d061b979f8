#pragma once

#include <QString>

namespace vantle {

// One line of the Help page's keyboard table: the keys as they are pressed on this computer
// ("Ctrl+Alt+N") and what they do. The keys are made by whoever defines them (the menus, the
// canvas), never typed in here, so the table cannot drift from what the keys really do.
struct KeyboardShortcutRow {
    QString keys;
    QString meaning;

    bool operator==(const KeyboardShortcutRow&) const = default;
};

} // namespace vantle
