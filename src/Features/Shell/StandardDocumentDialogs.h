#pragma once

#include "Features/Shell/DocumentController.h"

namespace vantle {

// The document dialogs of a desktop session: a folder chooser that takes only project packages
// (they are folders here), the save question and the save panel, and error alerts.
DocumentController::Dialogs standardDocumentDialogs();

} // namespace vantle
