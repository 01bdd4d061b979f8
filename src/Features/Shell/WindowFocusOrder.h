#pragma once

namespace vantle {

class MainWindow;

namespace WindowFocusOrder {

// Lets Tab reach the toolbar's buttons (Qt's toolbar makes them unreachable) and links the
// window's regions in visual order: the toolbar left to right (the mode tabs, then the design
// page's buttons), the sidebar, the page, the status bar; after the last, Tab wraps to the first.
// Each region orders its own controls. Called whenever the window shows another page.
void apply(MainWindow& window);

} // namespace WindowFocusOrder

} // namespace vantle
