#pragma once

class QWidget;

namespace vantle {

// Where the keyboard goes when the part holding it is replaced. A deleted focus widget leaves the
// window's focus nowhere, and then no key, Return included, reaches the page's shortcuts.
namespace FocusHandOver {

// Whether the focus is in `area`, the area itself included.
bool holdsFocus(const QWidget& area);

// Focuses the first control of `area` a Tab would reach, or `fallback` when it has none. The area
// must already be shown.
void focusFirstIn(QWidget& area, QWidget& fallback);

} // namespace FocusHandOver

} // namespace vantle
