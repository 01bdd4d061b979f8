#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace vantle::DestinationFolderDialog {

// The folder chooser of an export's destination, as an application-modal Qt file dialog over
// `parent` that shows folders only, can make new ones and confirms with "Choose". It opens in
// `current` when that folder exists, else where a disk image was last saved. An app bundle, or a
// folder inside one, is refused with a message and the dialog opens again beside the app. The
// chosen folder's full path, or none when cancelled.
std::optional<QString> choose(QWidget* parent, const std::optional<QString>& current);

// The warning of a refused choice, application-modal over `parent`, as plain text (a folder's
// name may hold "<").
void showRefusal(QWidget* parent, const QString& message, const QString& informativeText);

} // namespace vantle::DestinationFolderDialog
