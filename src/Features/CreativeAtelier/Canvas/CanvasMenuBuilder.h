#pragma once

#include "Features/CreativeAtelier/Canvas/CanvasMenuEntry.h"

#include <QList>

class QMenu;

namespace vantle {

// Fills a QMenu from the canvas's menu model. Titles are plain text: a "&" in a layer's name is
// doubled so it never becomes a mnemonic.
namespace CanvasMenuBuilder {

void populate(QMenu& menu, const QList<CanvasMenuEntry>& entries);

} // namespace CanvasMenuBuilder
} // namespace vantle
