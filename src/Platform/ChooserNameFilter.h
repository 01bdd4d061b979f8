#pragma once

#include <QString>
#include <QStringList>

namespace vantle::platform {

// A file chooser's name filter for files of the given MIME types: the title, then in brackets
// every file-name pattern the system's MIME database gives the types, in their order and each
// once ("Pictures (*.png *.jpg *.jpeg …)"). A type the database does not know adds no pattern.
QString chooserNameFilter(const QString& title, const QStringList& mimeTypes);

} // namespace vantle::platform
