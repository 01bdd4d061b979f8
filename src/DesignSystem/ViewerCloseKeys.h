#pragma once

class QWidget;

// The keys that close a viewer: a window of ours that only shows something (the Quick Look
// picture, a Finder preview). Ctrl+W closes it, as Close does in a document window's menu, and so
// does Escape, as a preview on the Mac does. Escape counts only when the focused widget did not
// use it (PanelKeys), so a field that uses Escape keeps it.
namespace vantle::ViewerCloseKeys {

void install(QWidget& viewer);

} // namespace vantle::ViewerCloseKeys
