/*
 * Gives each wizard step its translated title, looked up anew on every call, so the text follows
 * whichever translators are installed at that moment.
 */
#include "Features/QuickCreate/QuickCreateStep.h"

#include <QCoreApplication>

namespace vantle {

QString quickCreateStepTitle(QuickCreateStep step) {
    switch (step) {
    case QuickCreateStep::importApp:
        return QCoreApplication::translate("QuickCreate", "Import Application");
    case QuickCreateStep::style:
        return QCoreApplication::translate("QuickCreate", "Choose Style");
    case QuickCreateStep::configure:
        return QCoreApplication::translate("QuickCreate", "Configure");
    case QuickCreateStep::export_:
        return QCoreApplication::translate("QuickCreate", "Export");
    }
    // Reached only by a number cast to the enum that names no step; its title is empty.
    return {};
}

} // namespace vantle
