#pragma once

namespace vantle {

// Makes the design canvas readable by assistive technology: the canvas is one element labelled
// "Installer window canvas" whose children are its visible decoration layers (labelled with
// their names) and the two Finder items ("Application icon …", "Applications link …"), each a
// button whose default action selects it on the canvas. Installs Qt's factory for the canvas
// once; safe to call any number of times.
void installCanvasAccessibility();

} // namespace vantle
