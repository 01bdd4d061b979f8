#include "Features/Library/AssetMenu.h"

#include "Platform/Localization.h"

namespace vantle::AssetMenu {

QList<Item> items(bool projectOpen) {
    QList<Item> shown;
    if (projectOpen)
        shown << Item::addToCanvas;
    shown << Item::showInFinder << Item::rename << Item::divider << Item::moveToTrash;
    return shown;
}

QString title(Item item) {
    switch (item) {
    case Item::addToCanvas:
        return localized("Add to Canvas");
    case Item::showInFinder:
        return localized("Show in Finder");
    case Item::rename:
        return localized("Rename…");
    case Item::divider:
        return {};
    case Item::moveToTrash:
        return localized("Move to Trash");
    }
    return {};
}

} // namespace vantle::AssetMenu
