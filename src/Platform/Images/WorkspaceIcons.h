#pragma once

#include <QImage>

namespace vantle::platform::images {

// The icons a Mac's file manager shows for things that bring no icon of their own, drawn by us
// at any pixel size on a transparent square: the generic application, a folder (the
// Applications link) and the small curved-arrow badge that marks an alias. Pure functions of
// their size, safe on any thread.
namespace WorkspaceIcons {

QImage genericApplication(int pixels);
QImage folder(int pixels);
// Drawn over another icon of the same size: only its lower-left corner is painted.
QImage aliasBadge(int pixels);

} // namespace WorkspaceIcons

} // namespace vantle::platform::images
