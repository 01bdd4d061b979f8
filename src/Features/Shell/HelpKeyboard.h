#pragma once

#include "Features/Help/KeyboardShortcutRow.h"
#include "Features/Shell/MenuCommand.h"

#include <QList>

namespace vantle {

// The Help page's keyboard table, made from the keys the menus bind (shortcuts()) and the keys
// the canvas answers (its tools' letters, the arrows), so that it names the keys of this
// computer and follows any change to them.
namespace HelpKeyboard {

// The whole table, in the order the page lists it.
QList<KeyboardShortcutRow> rows();

} // namespace HelpKeyboard
} // namespace vantle
