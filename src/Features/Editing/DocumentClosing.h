#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace vantle {

class Document;

// What happens before a document window closes: a document without unsaved changes closes at
// once; otherwise the user is asked whether to save, and only a save that succeeded, or the
// answer "Don't Save", lets it close. The window supplies the dialogs; the decisions are here.
namespace DocumentClosing {

enum class Answer { save, dontSave, cancel };

struct Dialogs {
    // Asks the question with its warning below; the save button reads "Save…" when a save
    // location will be asked for next.
    std::function<Answer(const QString& question, const QString& warning, bool asksForLocation)> askToSave;
    // The save panel for an untitled document; none when the user cancels it.
    std::function<std::optional<QString>(const QString& suggestedName)> chooseSaveLocation;
    std::function<void(const QString& message)> showError;
};

// "Do you want to save the changes made to the document “Untitled”?"
QString question(const Document& document);
// "Your changes will be lost if you don't save them."
QString warning();

// Whether the window may close now. A failed save is shown and keeps the document open and
// modified; cancelling the question or the save panel keeps it open too.
bool mayClose(Document& document, const Dialogs& dialogs);

} // namespace DocumentClosing
} // namespace vantle
