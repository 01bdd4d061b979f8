#pragma once

#include <QList>
#include <QString>

// The context menu of a tile on the Assets page.
namespace vantle::AssetMenu {

enum class Item { addToCanvas, showInFinder, rename, divider, moveToTrash };

// In menu order. "Add to Canvas" is left out, not disabled, while no project is open.
QList<Item> items(bool projectOpen);
// The item's title; empty for the divider.
QString title(Item item);

} // namespace vantle::AssetMenu
