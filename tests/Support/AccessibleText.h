#pragma once

#include <QString>

class QWidget;

namespace vantle::test {

// Replaces a control's whole text as a screen reader or voice control does: through the
// accessibility interface's editable text, as the desktop's accessibility bus asks for it. Qt
// emits textChanged for it, never textEdited.
void setTextAccessibly(QWidget& control, const QString& text);

} // namespace vantle::test
