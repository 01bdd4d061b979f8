/*
 * Turns the user's answer into a call of save() or saveAs() and reports whether the window may
 * close. An untitled document goes through the save panel first, because save() needs a file.
 */
#include "Features/Editing/DocumentClosing.h"

#include "Features/Editing/Document.h"
#include "Features/Editing/DocumentError.h"
#include "Platform/Localization.h"

namespace vantle::DocumentClosing {

QString question(const Document& document) {
    return localized("Do you want to save the changes made to the document \u201C%@\u201D?")
        .replace(QStringLiteral("%@"), document.displayName());
}

QString warning() {
    return localized("Your changes will be lost if you don't save them.");
}

bool mayClose(Document& document, const Dialogs& dialogs) {
    if (!document.isModified())
        return true;
    // Read once for both the question and the branch below, so the panel the save button announces
    // is the one that follows.
    const bool untitled = !document.filePath().has_value();
    switch (dialogs.askToSave(question(document), warning(), untitled)) {
    case Answer::cancel:
        return false;
    case Answer::dontSave:
        return true;
    case Answer::save:
        break;
    }
    // Both saves report failure by throwing, so the lines returning true are reached only after
    // the package was written.
    try {
        if (!untitled) {
            document.save();
            return true;
        }
        const std::optional<QString> location = dialogs.chooseSaveLocation(document.displayName());
        if (!location)
            return false;
        document.saveAs(*location);
        return true;
    } catch (const DocumentError& error) {
        dialogs.showError(error.message());
        return false;
    }
}

} // namespace vantle::DocumentClosing
